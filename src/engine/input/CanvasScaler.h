#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

// Sizes the canvas on its root node for the screen and converts between screen pixels and canvas
// units. The canvas is laid out at a reference resolution (1080 × 1920); on a screen of another
// shape the canvas keeps its width, its height, or a blend of the two:
//
//   scale  = 2 ^ lerp(log2(screen.w / reference.w), log2(screen.h / reference.h), match)
//   canvas = screen / scale        (canvas units; one unit is `scale` pixels)
//
// match 0 keeps the reference width (a taller phone gets a taller canvas), 1 keeps the height.
// Blending in log space keeps a 2× wider and 2× shorter screen at scale 1 when match is 0.5.
//
// The root node's rectangle becomes the canvas; its pivot sits at the screen point
// pivot × screen. A screen point p (pixels, origin bottom-left, y up) is the canvas point
// p / scale + rect.position in the root's local space; the renderer maps back with CanvasToScreen.
class CanvasScaler : public Component {
public:
    static constexpr Vec2 kReferenceResolution{1080.0f, 1920.0f};

    static float ScaleFactor(Vec2 screenPixels, Vec2 referenceResolution, float matchWidthOrHeight);

    CanvasScaler() : _screen(_currentScreen) {
        SetFrameCalls(false, false);
        SetDrawRole(DrawRole::Canvas);
    }

    // The screen of this run, in pixels: a canvas made at any moment starts with it, so whatever
    // reads its size while it is being made sees the real screen, not the reference.
    static Vec2 CurrentScreen() { return _currentScreen; }
    static void SetCurrentScreen(Vec2 pixels);

    Vec2 ReferenceResolution() const { return _reference; }
    void SetReferenceResolution(Vec2 reference);
    // 0 matches the width, 1 the height; clamped to 0..1.
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);
    // The window (or a headless run) says how large the screen is, in pixels.
    Vec2 ScreenSize() const { return _screen; }
    void SetScreenSize(Vec2 pixels);

    float ScaleFactor() const { return ScaleFactor(_screen, _reference, _match); }
    Vec2 CanvasSize() const;

    // Screen pixels to the root node's local space and back.
    Vec2 ScreenToCanvas(Vec2 screenPixels) const;
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    // Screen pixels to world space (through the root node's transform) and back.
    Vec2 ScreenToWorld(Vec2 screenPixels) const;
    Vec2 WorldToScreen(Vec2 worldPoint) const;

protected:
    void Awake() override { Apply(); }

private:
    void Apply();

    static inline Vec2 _currentScreen = kReferenceResolution;

    Vec2 _reference = kReferenceResolution;
    Vec2 _screen;
    float _match = 0;
};

}  // namespace Engine
