#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/assets/ImageData.h"

namespace Engine {

// A place in the atlas, in pixels from its upper-left corner.
struct AtlasRegion {
    int x = 0, y = 0, width = 0, height = 0;
};

// The picture that holds every rasterized glyph: each pixel's coverage, one byte a pixel, packed in
// shelves; drawn as white with that coverage as alpha. It grows by doubling up to its maximum size; when even that is full it is
// cleared and the glyphs still in use are rasterized again.
//  - Version() increases whenever pixels change: upload the image again when it differs.
//  - Generation() increases when regions already handed out move in atlas coordinates (the atlas
//    grew, so every 0..1 coordinate shrinks) or become invalid (the atlas was cleared).
//  - Epoch() increases only on a clear: regions allocated before it are gone.
class GlyphAtlas {
public:
    static constexpr int kDefaultSize = 512;
    static constexpr int kMaxSize = 4096;

    explicit GlyphAtlas(int initialSize = kDefaultSize, int maxSize = kMaxSize);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The atlas whose Image() is `image`, or null: lets the renderer upload only what changed.
    static const GlyphAtlas* Find(const ImageData* image);

    // A free region of this size (plus a transparent gutter so that filtering never bleeds into
    // a neighbour), growing the atlas when needed. Nothing when the atlas is at its maximum size
    // and full: call Clear and try again.
    std::optional<AtlasRegion> Allocate(int width, int height);
    // Copies coverage (one byte per pixel, rows top to bottom) into the region.
    void Write(const AtlasRegion& region, const uint8_t* alpha, int pitch);
    void Clear();

    // The atlas as a texture to draw with: its size only, no pixels; the renderer finds the
    // atlas (Find) and uploads Coverage().
    const ImageData& Image() const { return _image; }
    // Coverage, rows top to bottom, Image().width bytes a row.
    const std::vector<uint8_t>& Coverage() const { return _coverage; }
    uint8_t CoverageAt(int x, int y) const { return _coverage[static_cast<size_t>(y) * _image.width + x]; }
    uint64_t Version() const { return _version; }
    uint64_t Generation() const { return _generation; }
    uint64_t Epoch() const { return _epoch; }
    int MaxSize() const { return _maxSize; }
    // The box round every pixel written after `version` (empty when none were), when the atlas
    // has kept track since then: false after a growth or a clear (the whole image changed) or for
    // a version it never had.
    bool ChangedSince(uint64_t version, AtlasRegion* changed) const;

private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    std::optional<AtlasRegion> FindSpace(int width, int height);
    bool Grow();

    struct Change {
        uint64_t version;
        AtlasRegion region;
    };

    ImageData _image;
    std::vector<uint8_t> _coverage;
    std::vector<Shelf> _shelves;
    std::vector<Change> _changes;   // writes since the last growth or clear
    uint64_t _changesFrom = 1;      // the version they start after
    int _maxSize;
    uint64_t _version = 1;
    uint64_t _generation = 1;
    uint64_t _epoch = 1;
};

}  // namespace Engine
