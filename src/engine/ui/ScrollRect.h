#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Node;

// Scrolls a content node inside a viewport (which usually carries a RectMask): a finger that
// comes down on the list (nothing above it in the way) and moves past a small threshold drags it;
// the content follows, keeps its speed when let go and slows down, and stays within its bounds
// (clamped). Normalized position: 0 at the bottom (or left), 1 at the top.
class ScrollRect final : public Component {
public:
    ScrollRect() { SetFrameCalls(false, true); }

    void SetContent(Node* content) { _content = content; }
    Node* Content() const { return _content.Get(); }
    // Null: the scroll rect's own node.
    void SetViewport(Node* viewport) { _viewport = viewport; }
    Node* Viewport() const;
    bool Vertical() const { return _vertical; }
    void SetVertical(bool on) { _vertical = on; }
    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool on) { _horizontal = on; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool on) { _inertia = on; }
    // The part of the speed kept per second while coasting.
    float DecelerationRate() const { return _deceleration; }
    void SetDecelerationRate(float r) { _deceleration = Clamp01(r); }

    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float h);
    Vec2 Velocity() const { return _velocity; }
    void StopMovement() { _velocity = {}; }

    // The drag itself, in the viewport's local units (touches arrive here through LateUpdate).
    void BeginDrag(Vec2 localPoint);
    void Drag(Vec2 localPoint);
    void EndDrag();
    bool Dragging() const { return _dragging; }

protected:
    void LateUpdate() override;

private:
    // How far the content may move from its top-left resting place (positive: scrolled down).
    Vec2 Range() const;
    void Place(Vec2 offset);
    Vec2 Offset() const;
    void FollowTouches();
    bool ToViewport(Vec2 screen, Vec2& local) const;

    static constexpr float kDragThreshold = 12;  // screen pixels before a press becomes a drag
    int _finger = -1;                             // the touch being watched or followed

    Ref<Node> _content;
    Ref<Node> _viewport;
    bool _vertical = true;
    bool _horizontal = false;
    bool _inertia = true;
    float _deceleration = 0.135f;
    bool _dragging = false;
    Vec2 _dragStartPoint;
    Vec2 _dragStartOffset;
    Vec2 _lastPoint;
    Vec2 _velocity;
    double _lastDragTime = 0;
};

}  // namespace Engine
