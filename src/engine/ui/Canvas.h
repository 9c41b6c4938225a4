#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

// The root of a UI tree, with its scaler. The canvas node takes the size of the screen in canvas
// units and its centre sits at the centre of the screen, so a node's world position under the
// canvas is in canvas units from the screen centre.
//
// Scaling: the reference resolution (1080 × 1920) is matched in width (match 0), height (match 1)
// or between (in log space): scale = 2^lerp(log2(screenW/refW), log2(screenH/refH), match).
// Screen pixels have their origin at the lower-left corner, y up.
class Canvas final : public Component {
public:
    Canvas() { SetFrameCalls(false, false); }

    Vec2 ReferenceResolution() const { return _reference; }
    void SetReferenceResolution(Vec2 r) { _reference = r; Apply(); }
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match) { _match = Clamp01(match); Apply(); }
    Vec2 ScreenSize() const { return _screen; }
    // The app calls this when the screen changes size.
    void SetScreenSize(Vec2 pixels) { _screen = pixels; Apply(); }

    float ScaleFactor() const;
    static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);
    // Canvas units (world positions under the canvas) to screen pixels and back.
    Vec2 CanvasToScreen(Vec2 canvas) const;
    Vec2 ScreenToCanvas(Vec2 screen) const;
    // A screen point in the local space of a node under this canvas.
    Vec2 ScreenToLocal(const class Node* node, Vec2 screen) const;

    // The canvas a node belongs to (its nearest ancestor with one), if any.
    static Canvas* Of(const class Node* node);

protected:
    void Awake() override { Apply(); }

private:
    void Apply();
    Vec2 _reference{1080, 1920};
    float _match = 0;
    Vec2 _screen{1080, 1920};
};

}  // namespace Engine
