/*
 * Searches the ball rows by id or by value and gives null when none matches.
 */
#include "config/BallConfig.h"

namespace Game {

const BallConfig* BallConfigs::Get(int id) const {
    for (const auto& row : datas)
        if (row.id == id) return &row;
    return nullptr;
}

BallConfig* BallConfigs::Get(int id) {
    for (auto& row : datas)
        if (row.id == id) return &row;
    return nullptr;
}

const BallConfig* BallConfigs::GetByValue(int value) const {
    for (const auto& row : datas)
        if (row.value == value) return &row;
    return nullptr;
}

const BallConfig* BallConfigs::GetNext(int id) const {
    const int last = LastId();
    // With ids 1 to 11, 9 gives row 10, while 10 and 11 give row 11.
    if (id + 1 >= last) return Get(last);
    return Get(id + 1);
}

}  // namespace Game
