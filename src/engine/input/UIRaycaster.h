#pragma once

#include "engine/core/Math.h"

namespace Engine {

class CanvasScaler;
class Node;
class PointerHandler;
class RaycastTarget;
class Scene;

// Finds what a screen point lands on in the UI. Canvases are the scene roots with a CanvasScaler;
// later roots are drawn over earlier ones, and inside a canvas draw order is hierarchy order
// (children over their parent, later siblings over earlier ones). The topmost graphic with its
// raycast-target flag set, active and enabled, and not in a group that lets raycasts through, is
// the hit.
class UIRaycaster {
public:
    static RaycastTarget* Raycast(const Scene& scene, Vec2 screenPixels);
    static RaycastTarget* Raycast(const CanvasScaler& canvas, Vec2 screenPixels);
    // The nearest active, enabled handler at or above `node`, or null.
    static PointerHandler* HandlerFor(Node* node);

    // A screen point as a point of `rectNode`'s local space, through the scaling of the canvas the
    // node is in. False (and `local` untouched) when the node is not under a canvas.
    static bool ScreenPointToLocalPoint(const Node* rectNode, Vec2 screenPixels, Vec2& local);
    // Whether the screen point falls inside the node's rectangle.
    static bool RectangleContainsScreenPoint(const Node* rectNode, Vec2 screenPixels);
};

}  // namespace Engine
