#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace Engine {

struct Sprite;

// A sprite on the node's rectangle: stretched (simple), nine-sliced (corners keep their size,
// edges and centre stretch) or filled (a part of it shown, horizontally, vertically or as a pie).
// Without a sprite it draws a plain rectangle in its colour.
class Image : public Graphic, public FillTarget {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right, Top, Left.
    enum class FillOrigin { Left = 0, Right = 1, Bottom = 2, Top = 3 };

    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }

    Type GetType() const { return _type; }
    void SetType(Type t) { _type = t; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    FillOrigin GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(FillOrigin o) { _fillOrigin = o; }
    bool FillClockwise() const { return _clockwise; }
    void SetFillClockwise(bool cw) { _clockwise = cw; }
    float GetFillAmount() const override { return _fillAmount; }
    void SetFillAmount(float amount) override { _fillAmount = Clamp01(amount); }
    // Filled horizontally or vertically with a nine-sliced sprite: the filled part is drawn
    // sliced instead of cut, so a rounded bar keeps both its rounded ends at every amount. The
    // part is never shorter than the sprite's two borders along the fill, so a nearly empty bar
    // is a short round stub; nothing is drawn at 0.
    bool SlicedFill() const { return _slicedFill; }
    void SetSlicedFill(bool on) { _slicedFill = on; }
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool on) { _preserveAspect = on; }

    // Sizes the node to the sprite's pixel size (one pixel per canvas unit).
    void SetNativeSize();

    void PopulateMesh(UIMesh& mesh) const override;

private:
    void Simple(UIMesh& mesh, Rect r, Rect uv) const;
    void Sliced(UIMesh& mesh, Rect r, Rect uv) const;
    void Filled(UIMesh& mesh, Rect r, Rect uv) const;

    std::shared_ptr<const Sprite> _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    FillOrigin _fillOrigin = FillOrigin::Left;
    bool _clockwise = true;
    float _fillAmount = 1;
    bool _slicedFill = false;
    bool _preserveAspect = false;
};

}  // namespace Engine
