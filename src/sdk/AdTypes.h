#pragma once

#include <string>

namespace Game {

enum class AdType { Default = 0, Banner = 1, Interstitial = 2, FullVideo = 3, RewardVideo = 4 };

enum class AdResult { Unknown = 0, Play = 1, Error = 2, Over = 3, Cooldown = 4, Others = 999 };

// What one advertisement message from the host reports.
struct AdPlayResult {
    bool success = false;
    AdResult result = AdResult::Unknown;
    AdType type = AdType::Default;
    std::string source;
};

const char* AdTypeName(AdType type);

}  // namespace Game
