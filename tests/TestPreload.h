#pragma once

#include "engine/assets/Assets.h"
#include "engine/core/Runtime.h"
#include "framework/res/ResMan.h"

namespace Testing {

// Runs the game's start-up preload of the shipped labels on `runtime`, frame by frame as the
// game does; false when it did not finish.
inline bool PreloadShippedLabels(Engine::Runtime& runtime) {
    bool done = false;
    GKIT::ResMan::StartPreLoad([&] { done = true; }, nullptr);
    for (int i = 0; i < 2000 && !done; ++i) {
        Engine::Assets::Instance().WaitIdle();
        runtime.Frame(1.0 / 60);
    }
    return done;
}

}  // namespace Testing
