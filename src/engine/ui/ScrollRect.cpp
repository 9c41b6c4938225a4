/*
 * Moves a content node within a viewport by changing its anchored position. Once per LateUpdate,
 * touches are followed first, and their drag calls set both the offset and a smoothed velocity;
 * after release, the same update coasts on that velocity. Drags, coasting and the normalized
 * setters all go through one clamped placement, so callers read the offset back to learn how far
 * the content really moved.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/RaycastTarget.h"
#include "engine/input/UIRaycaster.h"

namespace Engine {

Node* ScrollRect::Viewport() const {
    if (Node* v = _viewport.Get()) return v;
    return GetNode();
}

Vec2 ScrollRect::Range() const {
    const Node* content = _content.Get();
    const Node* viewport = Viewport();
    if (!content || !viewport) return {};
    const Vec2 c = content->Size(), v = viewport->Size();
    // Content 500 high in a viewport 300 high can move 200; content that fits gives 0, which pins
    // that axis.
    return {std::max(0.0f, c.x - v.x), std::max(0.0f, c.y - v.y)};
}

Vec2 ScrollRect::Offset() const {
    const Node* content = _content.Get();
    return content ? content->AnchoredPosition() : Vec2{};
}

void ScrollRect::Place(Vec2 offset) {
    Node* content = _content.Get();
    if (!content) return;
    const Vec2 range = Range();
    const Vec2 now = content->AnchoredPosition();
    // The content moves up (y grows) to show what lies below, and left (x shrinks) to show the right.
    const float x = _horizontal ? std::clamp(offset.x, -range.x, 0.0f) : now.x;
    const float y = _vertical ? std::clamp(offset.y, 0.0f, range.y) : now.y;
    content->SetAnchoredPosition({x, y});
}

float ScrollRect::VerticalNormalizedPosition() const {
    const float range = Range().y;
    // With a range of 200, an offset of 50 reads as 0.75. Without a range it reads as the top,
    // which also avoids dividing by zero.
    return range <= 0 ? 1.0f : 1.0f - Offset().y / range;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    const bool was = _vertical;
    // Place leaves a disabled axis where it is, so the flag is raised for this one call.
    _vertical = true;
    Place({Offset().x, (1 - Clamp01(v)) * Range().y});
    _vertical = was;
    _velocity.y = 0;
}

float ScrollRect::HorizontalNormalizedPosition() const {
    const float range = Range().x;
    return range <= 0 ? 0.0f : -Offset().x / range;
}

void ScrollRect::SetHorizontalNormalizedPosition(float h) {
    const bool was = _horizontal;
    _horizontal = true;
    Place({-Clamp01(h) * Range().x, Offset().y});
    _horizontal = was;
    _velocity.x = 0;
}

void ScrollRect::BeginDrag(Vec2 localPoint) {
    _dragging = true;
    _dragStartPoint = _lastPoint = localPoint;
    _dragStartOffset = Offset();
    _velocity = {};
    _lastDragTime = Time::UnscaledTime();
}

void ScrollRect::Drag(Vec2 localPoint) {
    if (!_dragging) return;
    const Vec2 before = Offset();
    // Measured from the start of the drag, not the last point, so movement lost to clamping does
    // not add up.
    Place(_dragStartOffset + (localPoint - _dragStartPoint));
    const double now = Time::UnscaledTime();
    const double dt = now - _lastDragTime;
    // Calls at the same instant would divide by zero; the velocity then stays as it was.
    if (dt > 1e-6) {
        // Smoothed, so that one uneven frame does not fling the list.
        const Vec2 instant = (Offset() - before) / static_cast<float>(dt);
        // Taken from the clamped offset, so pulling against an end adds no speed.
        _velocity = Vec2::Lerp(_velocity, instant, 0.5f);
        _lastDragTime = now;
    }
    _lastPoint = localPoint;
}

void ScrollRect::EndDrag() {
    _dragging = false;
    // A finger that stopped before lifting does not fling.
    if (Time::UnscaledTime() - _lastDragTime > 0.1) _velocity = {};
}

bool ScrollRect::ToViewport(Vec2 screen, Vec2& local) const {
    return UIRaycaster::ScreenPointToLocalPoint(Viewport(), screen, local);
}

void ScrollRect::FollowTouches() {
    const Touch* touch = nullptr;
    for (const Touch& t : Input::Touches()) {
        if (_finger < 0 && t.phase == TouchPhase::Began) {
            // Only a press on the list itself: a popup above it keeps its touches.
            const RaycastTarget* hit = UIRaycaster::Raycast(*GetNode()->GetScene(), t.position);
            const Node* viewport = Viewport();
            if (hit && (hit->GetNode() == viewport || hit->GetNode()->IsChildOf(viewport))) _finger = t.fingerId;
        }
        // Also matches a finger claimed just above, in the same pass.
        if (t.fingerId == _finger) touch = &t;
    }
    if (_finger < 0) return;
    // A followed touch that is gone from the list counts as released.
    if (!touch || touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) {
        if (_dragging) EndDrag();
        _finger = -1;
        return;
    }
    Vec2 local;
    if (!_dragging) {
        if (Vec2::Distance(touch->position, touch->startPosition) < kDragThreshold) return;
        if (!ToViewport(touch->startPosition, local)) return;
        // Starts from where the finger came down, so the content catches up the threshold distance
        // at once.
        BeginDrag(local);
    }
    if (ToViewport(touch->position, local)) Drag(local);
}

void ScrollRect::LateUpdate() {
    FollowTouches();
    if (_dragging || !_inertia) return;
    // The decay alone never reaches zero, so slow coasting is cut off here.
    if (std::abs(_velocity.x) < 1 && std::abs(_velocity.y) < 1) {
        _velocity = {};
        return;
    }
    const float dt = Time::UnscaledDeltaTime();
    const Vec2 want = Offset() + _velocity * dt;
    Place(want);
    const Vec2 got = Offset();
    if (std::abs(got.x - want.x) > 1e-3f) _velocity.x = 0;  // reached an end
    if (std::abs(got.y - want.y) > 1e-3f) _velocity.y = 0;
    // Raising to dt makes the decay independent of frame rate: at 0.135, two half-second steps
    // leave 13.5 percent, as one full second does.
    _velocity = _velocity * std::pow(_deceleration, dt);
}

}  // namespace Engine
