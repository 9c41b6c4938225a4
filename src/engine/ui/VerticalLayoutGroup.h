#pragma once

#include "engine/core/Component.h"
#include "engine/render/text/TextSettings.h"

namespace Engine {

// Stacks the active children from the top down: padding inside the node's rectangle, spacing
// between children, each child aligned across the width by the child alignment (and the block as
// a whole along the height). With `fitHeight` the node grows to hold its children (a list's
// content inside a scroll view). Lays out in LateUpdate, or at once with RebuildImmediate.
class VerticalLayoutGroup final : public Component {
public:
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    VerticalLayoutGroup() { SetFrameCalls(false, true); }

    float Spacing() const { return _spacing; }
    void SetSpacing(float s) { _spacing = s; }
    const Padding& GetPadding() const { return _padding; }
    void SetPadding(Padding p) { _padding = p; }
    TextAnchor ChildAlignment() const { return _alignment; }
    void SetChildAlignment(TextAnchor a) { _alignment = a; }
    // Children take the width inside the padding.
    bool ControlChildWidth() const { return _controlWidth; }
    void SetControlChildWidth(bool on) { _controlWidth = on; }
    bool FitHeight() const { return _fitHeight; }
    void SetFitHeight(bool on) { _fitHeight = on; }

    void RebuildImmediate();
    // The height the children and padding need.
    float PreferredHeight() const;

protected:
    void LateUpdate() override { RebuildImmediate(); }

private:
    float _spacing = 0;
    Padding _padding;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _controlWidth = false;
    bool _fitHeight = false;
};

}  // namespace Engine
