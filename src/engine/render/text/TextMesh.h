#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

// One glyph to draw: a rectangle in the label's local space (origin at the centre of the text
// rectangle, y up, lower-left `position`) textured with a piece of the glyph atlas.
// The atlas coordinates follow the atlas image's rows (u to the right, v down, both 0..1):
// `uvMin` is what the rectangle's upper-left corner shows and `uvMax` its lower-right corner.
// The atlas holds white glyphs with coverage in alpha; `color` tints them. A quad with
// `ownColor` (a run coloured by markup, an outline) keeps its colour on a tinted label and takes
// only the label's alpha; the others are multiplied by the label's colour.
struct TextQuad {
    Rect rect;
    Vec2 uvMin;
    Vec2 uvMax;
    Color color;
    bool ownColor = false;
};

struct TextMesh {
    // Outline quads first (the first `outlineQuadCount`), then the glyphs on top of them.
    std::vector<TextQuad> quads;
    size_t outlineQuadCount = 0;
    // The width of the longest line when nothing wraps, and the height of the lines as laid out
    // in the rectangle (both in local units): what a layout group or a size fitter asks for.
    float preferredWidth = 0;
    float preferredHeight = 0;
    int lineCount = 0;
    // The atlas layout the atlas coordinates refer to (see TextEngine::IsCurrent).
    uint64_t atlasGeneration = 0;

    bool Empty() const { return quads.empty(); }
};

}  // namespace Engine
