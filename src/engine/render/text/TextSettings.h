#pragma once

#include <optional>

#include "engine/core/Math.h"

namespace Engine {

// Where the block of lines sits inside the text rectangle, and how each line is aligned.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// How a label lays out its text. Sizes are in the label's local units (canvas units for UI).
struct TextSettings {
    float fontSize = 32;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Lines longer than the rectangle's width break: at blanks between Latin words, anywhere
    // between Chinese characters (a word wider than the rectangle breaks between its letters).
    bool wrap = true;
    // The label's rectangle; a width of 0 never wraps.
    Vec2 rectSize{0, 0};
    // Multiplies the font's line distance.
    float lineSpacing = 1;
    bool richText = true;
    // An outline of `outlineWidth` units around every glyph, drawn below the glyphs.
    std::optional<Color> outlineColor;
    float outlineWidth = 1;
    // Screen pixels per local unit: glyphs are rasterized at fontSize × pixelScale pixels so that
    // a canvas drawn scaled down (or up) still gets sharp text. Quads stay in local units.
    float pixelScale = 1;

    bool operator==(const TextSettings&) const = default;
};

}  // namespace Engine
