#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputSource.h"

namespace Engine {

// A script of pointer events for headless runs and tests, fed through the same path as the
// window's events. Steps run in order; Wait(n) lets n frames pass before the next step.
//
//   ScriptedTouches script;
//   script.Down(0, {540, 900}).Wait(2).Move(0, {700, 900}).Wait(1).Up(0, {700, 900});
//   Input::Play(std::move(script));
class ScriptedTouches final : public InputSource {
public:
    ScriptedTouches& Down(int pointerId, Vec2 screenPixels);
    ScriptedTouches& Move(int pointerId, Vec2 screenPixels);
    ScriptedTouches& Up(int pointerId, Vec2 screenPixels);
    ScriptedTouches& Cancel(int pointerId);
    ScriptedTouches& Wait(int frames);
    // Down, one frame, up: a tap on one spot.
    ScriptedTouches& Tap(Vec2 screenPixels, int pointerId = 0);

    bool Done() const { return _next >= _steps.size(); }
    void Poll() override;

private:
    enum class Kind { Down, Move, Up, Cancel, Wait };
    struct Step {
        Kind kind;
        int pointerId;
        Vec2 position;
        int frames;
    };
    std::vector<Step> _steps;
    size_t _next = 0;
    int _waiting = 0;
};

}  // namespace Engine
