/*
 * Decides whether the console or the game owns each pointer, and detects the three-finger tap.
 * PointerDown captures one pointer at a time, and its moves and release then go to the console
 * wherever they happen. Fingers are tracked even while the console is closed, so the tap can open
 * it.
 */
#include "engine/debug/DebugConsoleInput.h"

#if defined(PLUMORY_DEBUG_BUILD)

#include <algorithm>
#include <cmath>

namespace Engine {

void DebugConsoleInput::SetOpen(bool open) {
    _open = open;
    if (!open) {
        _captured = -1;
        _windows.clear();
    }
}

bool DebugConsoleInput::OverWindow(Vec2 p) const {
    if (!_open) return false;
    for (const Rect& r : _windows)
        if (r.Contains(p)) return true;
    return false;
}

bool DebugConsoleInput::PointerDown(int id, Vec2 p, double time) {
    if (id != kMousePointer) {
        if (_fingers.empty()) {
            _gestureStart = time;
            _gestureMost = 0;
            _gestureMoved = false;
        }
        _fingers[id] = {p};
        _gestureMost = std::max(_gestureMost, _fingers.size());
    }
    // The mouse position is kept even for presses left to the game, so hovering works.
    if (id == kMousePointer) {
        _position = p;
        _hasPosition = true;
    }
    if (_captured >= 0 || !OverWindow(p)) return false;
    _captured = id;
    _position = p;
    _hasPosition = true;
    return true;
}

bool DebugConsoleInput::PointerMove(int id, Vec2 p) {
    if (auto it = _fingers.find(id); it != _fingers.end()) {
        const Vec2 d{p.x - it->second.start.x, p.y - it->second.start.y};
        if (std::sqrt(d.x * d.x + d.y * d.y) > kTapSlop) _gestureMoved = true;
    }
    if (id == kMousePointer && _captured < 0) {
        _position = p;
        _hasPosition = true;
    }
    if (_captured != id) return false;
    _position = p;
    return true;
}

bool DebugConsoleInput::PointerUp(int id, Vec2 p, double time) {
    // For example, three fingers first down at 10.0 s and all lifted by 10.5 s count as a tap. The
    // mouse is never in _fingers, so its release cannot trigger this.
    if (_fingers.erase(id) && _fingers.empty() && _gestureMost == 3 && !_gestureMoved &&
        time - _gestureStart <= kTapSeconds)
        _toggle = true;
    if (_captured != id) return false;
    _position = p;
    _captured = -1;
    return true;
}

bool DebugConsoleInput::TakeToggle() {
    const bool t = _toggle;
    _toggle = false;
    return t;
}

}  // namespace Engine

#endif  // PLUMORY_DEBUG_BUILD
