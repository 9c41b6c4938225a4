#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Node;
class RaycastTarget;

struct PointerEvent {
    int pointerId = 0;
    Vec2 position;       // screen pixels
    Vec2 pressPosition;  // where the press began
    Node* hitNode = nullptr;  // the graphic under the pointer now (null when none); this call only
};

// Receives presses, releases and clicks of the pointers over its node's graphics: the base of
// buttons and click catchers. The press goes to the nearest handler at or above the topmost
// graphic hit; the release goes to the handler that got the press, wherever the pointer is then;
// a click follows the release when the pointer is released over the same handler. A cancelled
// touch releases without a click. Only handlers that are active and enabled are called.
class PointerHandler : public Component {
public:
    virtual void OnPointerDown(const PointerEvent& e) { (void)e; }
    virtual void OnPointerUp(const PointerEvent& e) { (void)e; }
    virtual void OnPointerClick(const PointerEvent& e) { (void)e; }
};

}  // namespace Engine
