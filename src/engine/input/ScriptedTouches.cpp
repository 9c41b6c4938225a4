/*
 * Records a chain of pointer steps and replays them through Input::FeedTouch, one batch per Poll.
 * A batch runs up to the next wait or the end of the script. Steps are consumed in order and not
 * replayed.
 */
#include "engine/input/ScriptedTouches.h"

#include "engine/input/Input.h"

namespace Engine {

ScriptedTouches& ScriptedTouches::Down(int pointerId, Vec2 p) {
    _steps.push_back({Kind::Down, pointerId, p, 0});
    return *this;
}

ScriptedTouches& ScriptedTouches::Move(int pointerId, Vec2 p) {
    _steps.push_back({Kind::Move, pointerId, p, 0});
    return *this;
}

ScriptedTouches& ScriptedTouches::Up(int pointerId, Vec2 p) {
    _steps.push_back({Kind::Up, pointerId, p, 0});
    return *this;
}

ScriptedTouches& ScriptedTouches::Cancel(int pointerId) {
    _steps.push_back({Kind::Cancel, pointerId, {}, 0});
    return *this;
}

ScriptedTouches& ScriptedTouches::Wait(int frames) {
    // A wait of zero or fewer frames adds no step, so the steps around it share a batch.
    if (frames > 0) _steps.push_back({Kind::Wait, 0, {}, frames});
    return *this;
}

ScriptedTouches& ScriptedTouches::Tap(Vec2 p, int pointerId) { return Down(pointerId, p).Wait(1).Up(pointerId, p); }

void ScriptedTouches::Poll() {
    // Wait(2) sets the counter to 2 and ends its poll; the next poll lowers it to 1 and returns,
    // and the one after reaches 0 and goes on. The following step thus comes two polls later.
    if (_waiting > 0 && --_waiting > 0) return;
    while (_next < _steps.size()) {
        const Step& s = _steps[_next++];
        switch (s.kind) {
            case Kind::Down: Input::FeedTouch(s.pointerId, PointerAction::Down, s.position); break;
            case Kind::Move: Input::FeedTouch(s.pointerId, PointerAction::Move, s.position); break;
            case Kind::Up: Input::FeedTouch(s.pointerId, PointerAction::Up, s.position); break;
            case Kind::Cancel: Input::FeedTouch(s.pointerId, PointerAction::Cancel, {}); break;
            case Kind::Wait: _waiting = s.frames; return;
        }
    }
}

}  // namespace Engine
