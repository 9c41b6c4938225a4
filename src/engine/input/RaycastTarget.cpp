#include "engine/input/RaycastTarget.h"

#include <cmath>

#include "engine/core/Node.h"

namespace Engine {

bool RaycastTarget::HitTest(Vec2 worldPoint) const {
    const Node* node = GetNode();
    if (!node) return false;
    const Affine2 m = node->LocalToWorld();
    // A collapsed node (scaled to 0 while it pops in) covers nothing; its inverse would not exist.
    if (std::abs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    return ContainsLocalPoint(m.Inverse().Apply(worldPoint));
}

bool RaycastTarget::ContainsLocalPoint(Vec2 localPoint) const { return GetNode()->GetRect().Contains(localPoint); }

}  // namespace Engine
