#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "config/BallConfig.h"

namespace Engine {
class Node;
}

namespace Game {

class FxMergeLight;

// The idle merge lights, kept hidden under one container node. Lights are made from the light
// template, a few in advance and more whenever none is idle; there is no upper bound. A light
// released by its GPoolObject comes back here. The pool may go before its lights: a light
// released after that is left alone.
class FxMergeLightPool {
public:
    static constexpr int kPrepareCount = 4;

    explicit FxMergeLightPool(Engine::Node* container, int prepareCount = kPrepareCount,
                              std::string address = {});
    ~FxMergeLightPool();
    FxMergeLightPool(const FxMergeLightPool&) = delete;
    FxMergeLightPool& operator=(const FxMergeLightPool&) = delete;

    // An idle light, or a new one when none is idle (still hidden); null when the template
    // cannot be copied.
    FxMergeLight* Get();
    // Takes a light, places it at the world position, sizes and tints it from the row and shows it.
    FxMergeLight* Show(const BallConfig& config, Engine::Vec3 worldPos);
    // Hides a light and makes it idle again; anything that is not a light of this pool, or a
    // light already idle, is ignored.
    void Release(Engine::Object* object);

    size_t IdleCount() const;
    Engine::Node* Container() const;
    // Lights made so far by every pool; it numbers their names ("fx_merge_light_{0}").
    static uint64_t MadeCount() { return _made; }

private:
    struct State;
    FxMergeLight* Make();

    std::shared_ptr<State> _state;
    static inline uint64_t _made = 0;
};

}  // namespace Game
