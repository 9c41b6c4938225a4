#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/text/FontLocator.h"
#include "engine/render/text/GlyphAtlas.h"

struct _TTF_Font;

namespace Engine {

// Line measures of one face at one pixel size, in pixels.
struct FaceMetrics {
    int ascent = 0;
    int descent = 0;  // negative: below the baseline
    int lineSkip = 0;
};

// A glyph's picture in the atlas and where it sits relative to the pen on the baseline
// (pixels, y up): its upper-left corner is at (pen + left, baseline + top).
struct GlyphBitmap {
    AtlasRegion region;
    int left = 0;
    int top = 0;
};

// One font file opened at the sizes labels ask for. Faces (size × bold × outline) are opened on
// demand and a bounded number stay open; advances and glyph pictures are kept, the pictures in
// the shared atlas, so that a glyph is rasterized once for as long as the atlas keeps it.
class FontCache {
public:
    static constexpr int kMaxPixelSize = 512;
    static constexpr int kMaxOutline = 32;

    FontCache(FontFile file, GlyphAtlas& atlas);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Whether the file opens as a font; `error` says why not.
    bool Usable(std::string* error = nullptr);
    bool HasGlyph(char32_t codepoint);

    const FaceMetrics& Metrics(int pixelSize, bool bold);
    int Advance(char32_t codepoint, int pixelSize, bool bold);
    int Kerning(char32_t previous, char32_t codepoint, int pixelSize, bool bold);
    // The glyph's picture, rasterized now if the atlas does not hold it. Nothing when the atlas
    // is full at its maximum size (the caller clears it and lays out again) or the face failed.
    const GlyphBitmap* Raster(char32_t codepoint, int pixelSize, bool bold, int outline);

    GlyphAtlas& Atlas() { return _atlas; }
    const FontFile& File() const { return _file; }
    // How many glyph pictures were rasterized so far.
    size_t RasterCount() const { return _rasterCount; }

private:
    struct Face {
        _TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };
    struct GlyphEntry {
        int advance = 0;
        bool hasAdvance = false;
        GlyphBitmap bitmap;
        uint64_t epoch = 0;  // the atlas epoch `bitmap` belongs to; 0 before the first raster
    };

    _TTF_Font* OpenFace(int pixelSize, bool bold, int outline);
    bool LoadFile();
    void CloseLeastUsedFace();

    void Unmap();

    FontFile _file;
    // The font file mapped into memory for as long as faces may read it (the cache's life):
    // opening a face or loading a glyph touches only the pages it needs. A font replaced on disk
    // (a package upgrade writes a new file) leaves the mapped one in place.
    const char* _map = nullptr;
    size_t _mapSize = 0;
    GlyphAtlas& _atlas;
    std::unordered_map<uint32_t, Face> _faces;
    std::unordered_map<uint32_t, FaceMetrics> _metrics;
    std::unordered_map<uint64_t, GlyphEntry> _glyphs;
    std::unordered_map<uint64_t, int> _kerning;
    uint64_t _useCounter = 0;
    size_t _rasterCount = 0;
    bool _ttfStarted = false;
};

}  // namespace Engine
