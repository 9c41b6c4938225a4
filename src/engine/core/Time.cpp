/*
 * Advances the clocks by one frame and turns scaled time into whole fixed steps, carrying the
 * remainder over in the accumulator.
 */
#include "engine/core/Time.h"

namespace Engine {

int Time::BeginFrame(double unscaledDelta) {
    if (unscaledDelta < 0) unscaledDelta = 0;
    _s.unscaledDelta = unscaledDelta;
    _s.delta = unscaledDelta * _s.timeScale;
    _s.unscaledTime += unscaledDelta;
    _s.realtime += unscaledDelta;
    _s.scaledTime += _s.delta;
    ++_s.frameCount;

    _s.accumulator += _s.delta;
    // A small tolerance keeps 1/60 s frames from losing a step to rounding.
    constexpr double kEpsilon = 1e-9;
    int steps = 0;
    while (_s.accumulator + kEpsilon >= kFixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        _s.accumulator -= kFixedDeltaTime;
        ++steps;
    }
    // After a one-second frame at scale 1, eight steps leave about 0.87 s, which is dropped here.
    if (steps == kMaxFixedStepsPerFrame && _s.accumulator > kFixedDeltaTime) _s.accumulator = 0;
    if (_s.accumulator < 0) _s.accumulator = 0;
    return steps;
}

}  // namespace Engine
