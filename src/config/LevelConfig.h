#pragma once

#include <vector>

namespace Game {

// One row of the level table.
struct LevelConfig {
    int id = 0;
    int targetValue = 0;           // the ball value that wins the level
    std::vector<int> dropValues;   // entry 0: the first ball of a level started on an empty board
};

// The level table, in id order. FinalConfig, IsFinalLevel and GetNext need a non-empty table.
class LevelConfigs {
public:
    std::vector<LevelConfig> datas;

    const LevelConfig* Get(int id) const;
    const LevelConfig* FinalConfig() const { return datas.empty() ? nullptr : &datas.back(); }
    bool IsFinalLevel(int id) const { return !datas.empty() && datas.back().id == id; }
    // Once the final level is reached it repeats; a missing next id gives null.
    const LevelConfig* GetNext(int id) const;
};

// One row of the player-level table of the reward economy: the experience `value` that reaches
// `level`.
struct UserLevelConfig {
    int level = 0;
    int value = 0;
};

class UserLevelConfigs {
public:
    std::vector<UserLevelConfig> datas;

    const UserLevelConfig* Get(int level) const;
    // The level of the last row (the table is never empty once loaded).
    int RankLimitNum() const { return datas.empty() ? 0 : datas.back().level; }
};

}  // namespace Game
