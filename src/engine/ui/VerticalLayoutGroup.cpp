/*
 * Stacks a node's active children from top to bottom in a column, with y growing upwards.
 * RebuildImmediate gets the needed height from PreferredHeight, may resize the node to it, and
 * then places each child by its pivot, while Horizontal and Vertical turn the alignment into
 * fractions.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/core/Node.h"

namespace Engine {
namespace {
// 0 left, 0.5 centre, 1 right; 1 top, 0.5 middle, 0 bottom.
float Horizontal(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
        case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return 1;
        default: return 0;
    }
}
float Vertical(TextAnchor a) {
    switch (a) {
        case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return 0.5f;
        case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 0;
        default: return 1;
    }
}
}  // namespace

float VerticalLayoutGroup::PreferredHeight() const {
    const Node* node = GetNode();
    if (!node) return 0;
    float h = _padding.top + _padding.bottom;
    int count = 0;
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        const Node* child = node->GetChild(i);
        if (!child->ActiveSelf()) continue;
        h += child->Size().y;
        ++count;
    }
    // Spacing goes between children only: paddings of 10 and 10, three children of 50 and a
    // spacing of 5 give 20 + 150 + 10 = 180.
    if (count > 1) h += _spacing * static_cast<float>(count - 1);
    return h;
}

void VerticalLayoutGroup::RebuildImmediate() {
    Node* node = GetNode();
    if (!node) return;
    const float needed = PreferredHeight();
    // Must come before GetRect, so that the placing below works with the new height.
    if (_fitHeight) {
        Vec2 size = node->Size();
        size.y = needed;
        node->SetSize(size);
    }
    const Rect r = node->GetRect();
    const float innerWidth = r.size.x - _padding.left - _padding.right;
    const float h = Horizontal(_alignment), v = Vertical(_alignment);
    // The block of children sits at the top, middle or bottom of the space left over.
    float y = r.Max().y - _padding.top - (r.size.y - needed) * (1 - v);
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        Node* child = node->GetChild(i);
        if (!child->ActiveSelf()) continue;
        // Children are placed by their top-left corner, independent of their own anchors.
        child->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        Vec2 size = child->Size();
        if (_controlWidth) {
            size.x = innerWidth;
            child->SetSize(size);
        }
        const float x = r.position.x + _padding.left + (innerWidth - size.x) * h;
        const Vec2 pivot = child->Pivot();
        // Converts the top-left corner to the pivot's position: a child 50 high with pivot y 0.5
        // sits 25 below `y`.
        child->SetLocalPosition({x + pivot.x * size.x, y - (1 - pivot.y) * size.y, child->LocalPosition().z});
        y -= size.y + _spacing;
    }
}

}  // namespace Engine
