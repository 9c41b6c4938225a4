/*
 * Turns a screen size, a reference resolution and a match value into one scale factor, from which
 * the canvas size and both coordinate conversions follow. An accepted change to any of the three
 * goes through Apply, which resizes the node at once. The world conversions chain the canvas
 * conversion with the node's transform.
 */
#include "engine/input/CanvasScaler.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace Engine {
namespace {

bool Usable(Vec2 size) { return size.x > 0 && size.y > 0 && std::isfinite(size.x) && std::isfinite(size.y); }

}  // namespace

float CanvasScaler::ScaleFactor(Vec2 screen, Vec2 reference, float match) {
    // An unusable size gives scale 1, which also keeps log2 away from zero and negative ratios.
    // For 1080 x 2400 against 1080 x 1920, match 0 gives 1 and match 1 gives 2400 / 1920 = 1.25,
    // so a canvas of 864 x 1920.
    if (!Usable(screen) || !Usable(reference)) return 1.0f;
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(match)));
}

void CanvasScaler::SetReferenceResolution(Vec2 reference) {
    if (!Usable(reference)) {
        Log::Error("CanvasScaler: reference resolution " + std::to_string(reference.x) + " x " +
                   std::to_string(reference.y) + " refused");
        return;
    }
    _reference = reference;
    Apply();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    _match = std::isfinite(match) ? Clamp01(match) : 0.0f;
    Apply();
}

void CanvasScaler::SetCurrentScreen(Vec2 pixels) {
    // Only scalers constructed later start from this; existing ones keep their own _screen until
    // SetScreenSize.
    if (pixels.x > 0 && pixels.y > 0) _currentScreen = pixels;
}

void CanvasScaler::SetScreenSize(Vec2 pixels) {
    if (!Usable(pixels)) {
        Log::Error("CanvasScaler: screen size " + std::to_string(pixels.x) + " x " + std::to_string(pixels.y) +
                   " refused");
        return;
    }
    _screen = pixels;
    Apply();
}

Vec2 CanvasScaler::CanvasSize() const { return _screen / ScaleFactor(); }

void CanvasScaler::Apply() {
    if (Node* node = GetNode()) node->SetSize(CanvasSize());
}

Vec2 CanvasScaler::ScreenToCanvas(Vec2 p) const {
    // Without a node the canvas is taken as centred, so the middle of the screen maps to (0, 0).
    // CanvasToScreen must use the same origin to stay the inverse.
    const Vec2 origin = GetNode() ? GetNode()->GetRect().position : -CanvasSize() * 0.5f;
    return p / ScaleFactor() + origin;
}

Vec2 CanvasScaler::CanvasToScreen(Vec2 c) const {
    const Vec2 origin = GetNode() ? GetNode()->GetRect().position : -CanvasSize() * 0.5f;
    return (c - origin) * ScaleFactor();
}

Vec2 CanvasScaler::ScreenToWorld(Vec2 p) const {
    const Vec2 local = ScreenToCanvas(p);
    return GetNode() ? GetNode()->TransformPoint(local) : local;
}

Vec2 CanvasScaler::WorldToScreen(Vec2 w) const {
    return CanvasToScreen(GetNode() ? GetNode()->InverseTransformPoint(w) : w);
}

}  // namespace Engine
