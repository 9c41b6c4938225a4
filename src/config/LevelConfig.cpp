/*
 * Row lookups by linear scan; results point into `datas`, or are null without a match.
 */
#include "config/LevelConfig.h"

namespace Game {

const LevelConfig* LevelConfigs::Get(int id) const {
    for (const auto& row : datas)
        if (row.id == id) return &row;
    return nullptr;
}

const LevelConfig* LevelConfigs::GetNext(int id) const {
    const LevelConfig* final = FinalConfig();
    if (!final) return nullptr;
    // With a last id of 5, asking after 5 gives row 5 again.
    if (final->id < id + 1) return final;
    return Get(id + 1);
}

const UserLevelConfig* UserLevelConfigs::Get(int level) const {
    for (const auto& row : datas)
        if (row.level == level) return &row;
    return nullptr;
}

}  // namespace Game
