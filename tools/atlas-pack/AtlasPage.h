#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SvgSprite.h"

namespace Tools {

// Where each sprite sits on the page, in pixels from the page's top-left.
struct Placement {
    int x = 0;
    int y = 0;
};

// Packs sprites onto one page and writes the page and its frame data. The result depends only
// on the sprites, so the same sources always give the same bytes.
class AtlasPage {
public:
    // Every sprite keeps a ring of `kPadding` pixels: its outermost pixels are repeated into the
    // first ring so that filtering at a sprite's edge never samples its neighbour.
    static constexpr int kPadding = 2;
    // How far the colour of visible pixels spreads into the transparent ones around them.
    static constexpr int kBleedPixels = 4;
    static constexpr int kMaxPageSide = 4096;

    // Nothing, with `error`, when the sprites do not fit on the largest page.
    static std::optional<AtlasPage> Pack(std::vector<SvgSprite> sprites, std::string& error);

    int Width() const { return _width; }
    int Height() const { return _height; }
    // The page in the asset system's RGBA page format (engine/assets/PagePixels.h); empty when
    // it cannot be encoded.
    std::string EncodePage() const;
    // The asset system's frame data: {"page": pageFile, "frames": {name: {rect, pivot, border}}}.
    std::string FrameJson(const std::string& pageFile) const;

private:
    std::vector<SvgSprite> _sprites;  // sorted by name
    std::vector<Placement> _placements;
    int _width = 0;
    int _height = 0;
};

}  // namespace Tools
