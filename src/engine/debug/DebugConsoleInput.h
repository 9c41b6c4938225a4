#pragma once

#include <map>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

// Who gets a pointer while the debug console is up: a press that lands on one of the console's
// windows belongs to the console until it lifts; every other press goes to the game, so the
// board stays playable beside the console. Also recognises the touch toggle, a tap with three
// fingers. Positions are screen pixels from the top-left corner (the console's frame); times are
// seconds.
class DebugConsoleInput {
public:
    static constexpr int kMousePointer = 0;  // fingers are 1 and up
    static constexpr double kTapSeconds = 0.6;
    static constexpr float kTapSlop = 60;  // pixels a finger may wander during a tap

    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;
        bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    };

    void SetOpen(bool open);
    bool Open() const { return _open; }
    // The console's windows as they were last drawn.
    void SetWindows(std::vector<Rect> windows) { _windows = std::move(windows); }
    bool OverWindow(Vec2 p) const;

    // Each answers true when the console takes the event (the game must not see it).
    bool PointerDown(int id, Vec2 p, double time);
    bool PointerMove(int id, Vec2 p);
    bool PointerUp(int id, Vec2 p, double time);

    // True once after a three-finger tap ended.
    bool TakeToggle();

    // The console's own pointer: where it is and whether it is pressed.
    Vec2 Position() const { return _position; }
    bool Pressed() const { return _captured >= 0; }
    bool HasPosition() const { return _hasPosition; }

private:
    struct Finger {
        Vec2 start;
    };

    bool _open = false;
    std::vector<Rect> _windows;
    int _captured = -1;
    Vec2 _position;
    bool _hasPosition = false;

    std::map<int, Finger> _fingers;
    double _gestureStart = 0;
    size_t _gestureMost = 0;
    bool _gestureMoved = false;
    bool _toggle = false;
};

}  // namespace Engine
