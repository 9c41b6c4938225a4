#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "config/BallConfig.h"
#include "config/LevelConfig.h"

namespace Game {

// The game's configuration: ball, level and player-level tables, the bomb's flight curve, the
// blank-package switch and the lucky-draw scores. Loaded from the built-in resource "GameConfig"
// on first access; a loaded configuration never changes. The host's ball scores are published
// once at start-up, before the board exists, as a new configuration (ApplyBallScores); whoever
// points into the rows of a configuration holds it (Shared) so that a replacement cannot free them.
class GameConfig {
public:
    static constexpr const char* kResourceName = "GameConfig";
    static constexpr int kBallCount = 11;

    static const char* const C_ACTIVITY_RULES_DEFAULT;
    static const char* const C_CASHOUT_INSTARUCTIONS_DEFAULT;

    LevelConfigs levels;
    BallConfigs balls;
    UserLevelConfigs userLevels;
    Engine::AnimationCurve BombCurve;
    bool IsBlankPacket = false;
    int luckydrawTotalScore = 400;
    int luckydrawInitScore = 150;

    // The loaded configuration, loading it when none is held; null when it is missing or breaks
    // the table rules (the reason is logged as an error).
    static const GameConfig* Instance() { return Shared().get(); }
    static std::shared_ptr<const GameConfig> Shared();
    static std::shared_ptr<const GameConfig> Load();
    // Publishes a copy of the configuration with the host's ball scores, one per row in row
    // order; a missing or short list leaves the configured scores.
    static void ApplyBallScores(const std::vector<int>& scores);
    // Replaces the held configuration (tests, the debug console); null forgets it.
    static void SetInstance(std::shared_ptr<const GameConfig> config);

    // Reads and checks a configuration; on a fault, null and `error` names the JSON path and the
    // rule: eleven balls with ids 1 to 11 and values 2 to 2048 doubling, positive radii, level ids
    // from 1 without gaps, targets and drop values that are ball values, a non-empty player-level
    // table rising in level and experience.
    static std::unique_ptr<GameConfig> Parse(const nlohmann::ordered_json& data, std::string* error);

private:
    static inline std::shared_ptr<const GameConfig> _instance;
};

}  // namespace Game
