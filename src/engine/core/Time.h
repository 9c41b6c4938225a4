#pragma once

#include <cstdint>

namespace Engine {

struct TimeState {
    double delta = 0, unscaledDelta = 0;
    double scaledTime = 0, unscaledTime = 0, realtime = 0;
    double fixedTime = 0, accumulator = 0;
    float timeScale = 1;
    int64_t frameCount = 0;
};

// Game time. Game logic reads time only from here; the frame loop advances it.
// Scaled time follows the time scale; unscaled and real time do not.
class Time {
public:
    static constexpr double kFixedDeltaTime = 1.0 / 60.0;
    // At most this many fixed steps run in one frame; a longer stall is dropped rather than caught up.
    static constexpr int kMaxFixedStepsPerFrame = 8;

    static float DeltaTime() { return static_cast<float>(_s.delta); }
    static float UnscaledDeltaTime() { return static_cast<float>(_s.unscaledDelta); }
    static double ScaledTime() { return _s.scaledTime; }
    static double UnscaledTime() { return _s.unscaledTime; }
    static double RealtimeSinceStartup() { return _s.realtime; }
    static float TimeScale() { return _s.timeScale; }
    static void SetTimeScale(float scale) { _s.timeScale = scale < 0 ? 0 : scale; }
    static int64_t FrameCount() { return _s.frameCount; }
    static float FixedDeltaTime() { return static_cast<float>(kFixedDeltaTime); }
    static double FixedTime() { return _s.fixedTime; }

    // Frame loop only: start a frame that lasted `unscaledDelta` real seconds.
    // Returns how many fixed steps this frame runs.
    static int BeginFrame(double unscaledDelta);
    // Frame loop only: one fixed step has run.
    static void EndFixedStep() { _s.fixedTime += kFixedDeltaTime; }
    // Back to the start-up state (a new runtime, a test).
    static void Reset() { _s = TimeState{}; }

private:
    static inline TimeState _s{};
};

}  // namespace Engine
