#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace Game {

// One row of the ball table.
struct BallConfig {
    int id = 0;
    int value = 0;
    float radius = 0;  // board units: image size, physics circle and trail width
    Engine::Color color = Engine::Color::White();  // the motion trail
    int score = 0;  // points for merging two balls of this value
};

// The ball table, in id order. Lookups are linear: the table has eleven rows.
class BallConfigs {
public:
    std::vector<BallConfig> datas;

    const BallConfig* Get(int id) const;
    BallConfig* Get(int id);
    const BallConfig* GetByValue(int value) const;
    bool Contains(int id) const { return Get(id) != nullptr; }
    // -1 for an empty table.
    int LastId() const { return datas.empty() ? -1 : datas.back().id; }
    // The row with the next id; the last ball is its own successor (and so is the one before it,
    // whose next id reaches the last).
    const BallConfig* GetNext(int id) const;
};

}  // namespace Game
