/*
 * Maps between screen pixels and canvas units with one scale factor, worked out afresh from the
 * screen and reference sizes on each use, and sizes the canvas node to match.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Node.h"

namespace Engine {

float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
    // A size that is not positive has no usable logarithm and falls back to a scale of 1.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // With match 0.5, a 540 × 1920 screen against 1080 × 1920 gives logs of -1 and 0, so the scale
    // is 2^-0.5, about 0.71.
    return std::exp2(Lerp(logW, logH, Clamp01(match)));
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(_screen, _reference, _match); }

void Canvas::Apply() {
    Node* node = GetNode();
    if (!node) return;
    const float s = ScaleFactor();
    node->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node->SetPivot({0.5f, 0.5f});
    node->SetSizeDelta(_screen / s);
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas) const { return canvas * ScaleFactor() + _screen * 0.5f; }

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const { return (screen - _screen * 0.5f) / ScaleFactor(); }

Vec2 Canvas::ScreenToLocal(const Node* node, Vec2 screen) const {
    return node ? node->InverseTransformPoint(ScreenToCanvas(screen)) : ScreenToCanvas(screen);
}

Canvas* Canvas::Of(const Node* node) { return node ? node->GetComponentInParent<Canvas>() : nullptr; }

}  // namespace Engine
