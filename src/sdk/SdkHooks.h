#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Game {

// What the SDK layer needs from the rest of the game, as settable functions, so that the SDK
// folder depends on no other game folder (the player manager and the UI manager call into
// Vendor; Vendor reaching back through these keeps the folders free of cycles). Each is set
// at start-up by the subsystem that owns the value; an unset hook answers as noted.
struct SdkHooks {
    // UIMan.Toast(msg, 0, 0, none); unset: the toast is only logged.
    std::function<void(const std::string& msg)> toast;
    // GameConfig.IsBlankPacket; unset: false.
    std::function<bool()> isBlankPacket;
    // The player record's userLevel, totalGoalNum and luckydrawScore; unset or no player
    // manager: none (read as 0).
    std::function<std::optional<int>()> userLevel;
    std::function<std::optional<int>()> totalGoalNum;
    std::function<std::optional<int>()> luckydrawScore;
    // GameConfig's luckydrawTotalScore; unset: 0.
    std::function<int()> luckydrawTotalScore;
    // Whether the device reports internet reachability; unset: true.
    std::function<bool()> networkReachable;

    static SdkHooks& Instance() {
        static SdkHooks hooks;
        return hooks;
    }
};

}  // namespace Game
