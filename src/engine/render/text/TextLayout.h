#pragma once

#include <string_view>
#include <vector>

#include "engine/render/text/FontCache.h"
#include "engine/render/text/GlyphWarmup.h"
#include "engine/render/text/TextMesh.h"
#include "engine/render/text/TextSettings.h"

namespace Engine {

// Turns a label's text into glyph quads: markup into runs, runs into lines inside the
// rectangle, lines placed by the alignment, glyphs rasterized into the atlas on the way.
class TextLayout {
public:
    static TextMesh Build(std::string_view text, const TextSettings& settings, FontCache& fonts);
    // The faces a layout of `text` opens and the characters it rasterizes with each, in the order
    // it first asks for them, added to `faces` (for warming them up ahead of the layout).
    static void Faces(std::string_view text, const TextSettings& settings, std::vector<GlyphWarmup::Face>& faces);
};

// Decodes UTF-8; a byte that does not start a valid sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace Engine
