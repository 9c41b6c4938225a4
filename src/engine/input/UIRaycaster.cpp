/*
 * Turns a screen point into the UI element under it, and a node into the handler that serves it.
 * The scene overload tries the root canvases from last to first, the canvas overload converts the
 * point to world space once, and Visit then searches the tree in reverse draw order, so the first
 * match is the topmost one. Nothing is stored between calls.
 */
#include "engine/input/UIRaycaster.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/CanvasScaler.h"
#include "engine/input/PointerHandler.h"
#include "engine/input/RaycastTarget.h"

namespace Engine {
namespace {

// Walks back to front: children last to first, then the node itself.
RaycastTarget* Visit(const Node* node, Vec2 world, bool blocked) {
    if (!node->ActiveInHierarchy()) return nullptr;
    for (size_t i = 0; i < node->ComponentCount(); ++i)
        if (auto* group = dynamic_cast<RaycastGroup*>(node->GetComponentAt(i)); group && group->IsActiveAndEnabled()) {
            // A group that ignores its parents decides alone; otherwise one ancestor that lets
            // raycasts through is enough to block hits. Below such an ancestor, a child group with
            // both flags set turns `blocked` from true back to false, which is why the children of
            // a blocked node are still visited.
            blocked = group->IgnoreParentGroups() ? !group->BlocksRaycasts() : blocked || !group->BlocksRaycasts();
        }
    for (size_t i = node->ChildCount(); i-- > 0;)
        if (RaycastTarget* hit = Visit(node->GetChild(i), world, blocked)) return hit;
    if (blocked) return nullptr;
    for (size_t i = node->ComponentCount(); i-- > 0;)
        if (auto* target = dynamic_cast<RaycastTarget*>(node->GetComponentAt(i));
            target && target->IsActiveAndEnabled() && target->IsRaycastTarget() && target->HitTest(world))
            return target;
    return nullptr;
}

}  // namespace

RaycastTarget* UIRaycaster::Raycast(const CanvasScaler& canvas, Vec2 screenPixels) {
    const Node* root = canvas.GetNode();
    if (!root || !canvas.IsActiveAndEnabled()) return nullptr;
    return Visit(root, canvas.ScreenToWorld(screenPixels), false);
}

RaycastTarget* UIRaycaster::Raycast(const Scene& scene, Vec2 screenPixels) {
    for (size_t i = scene.RootCount(); i-- > 0;) {
        const Node* root = scene.GetRoot(i);
        if (!root || !root->ActiveInHierarchy()) continue;
        if (auto* canvas = root->GetComponent<CanvasScaler>())
            if (RaycastTarget* hit = Raycast(*canvas, screenPixels)) return hit;
    }
    return nullptr;
}

// A disabled or dying handler is passed over and the climb goes on to the ancestors.
PointerHandler* UIRaycaster::HandlerFor(Node* node) {
    for (Node* n = node; n; n = n->Parent())
        for (size_t i = 0; i < n->ComponentCount(); ++i)
            if (auto* h = dynamic_cast<PointerHandler*>(n->GetComponentAt(i));
                h && h->IsActiveAndEnabled() && !h->IsDestroying())
                return h;
    return nullptr;
}

bool UIRaycaster::ScreenPointToLocalPoint(const Node* rectNode, Vec2 screenPixels, Vec2& local) {
    if (!rectNode) return false;
    const CanvasScaler* canvas = rectNode->GetComponentInParent<CanvasScaler>();
    if (!canvas) return false;
    const Affine2 m = rectNode->LocalToWorld();
    // A flattened node has no inverse: scales of 0 and 1 give a determinant of 0 and fail, while
    // 0.001 on both axes gives 1e-6 and passes.
    if (std::abs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    local = m.Inverse().Apply(canvas->ScreenToWorld(screenPixels));
    return true;
}

bool UIRaycaster::RectangleContainsScreenPoint(const Node* rectNode, Vec2 screenPixels) {
    Vec2 local;
    return ScreenPointToLocalPoint(rectNode, screenPixels, local) && rectNode->GetRect().Contains(local);
}

}  // namespace Engine
