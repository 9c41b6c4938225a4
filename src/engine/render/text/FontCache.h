#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/text/FontLocator.h"
#include "engine/render/text/GlyphAtlas.h"

struct _TTF_Font;

namespace Engine {

class GlyphWarmup;

// SDL_ttf keeps one FreeType library for every face. Faces may be used on several threads, one
// face on one thread at a time, but opening and closing a face (and starting or stopping the
// library) must not overlap: whoever does any of these holds this lock.
std::mutex& FontLibraryLock();

// A font file mapped into memory for as long as faces may read it: opening a face or loading a
// glyph touches only the pages it needs. A font replaced on disk (a package upgrade writes a new
// file) leaves the mapped one in place.
class FontMapping {
public:
    // Nothing when the file cannot be mapped; `error` says why.
    static std::shared_ptr<const FontMapping> Open(const std::string& path, std::string* error);
    ~FontMapping();
    FontMapping(const FontMapping&) = delete;
    FontMapping& operator=(const FontMapping&) = delete;

    const char* Data() const { return _data; }
    size_t Size() const { return _size; }

private:
    FontMapping(const char* data, size_t size) : _data(data), _size(size) {}
    const char* _data;
    size_t _size;
};

// A glyph as the cache rasterizes it: coverage rows cropped to the inked pixels, and where the
// crop sits relative to the pen on the baseline (pixels, y up). Empty for a blank glyph.
struct GlyphPicture {
    std::vector<uint8_t> alpha;
    int width = 0, height = 0;
    int left = 0, top = 0;
};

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

// One font file at the sizes labels ask for. The cache opens one face of the file and sets it to
// the size, weight and outline each question asks about (a face opened per size held its own
// copies of the font's tables, about 250 KB each, some thirty of them in play); faces a warm-up
// prepared are kept as they came. Advances and glyph pictures are kept, the pictures in the
// shared atlas, so that a glyph is rasterized once for as long as the atlas keeps it.
class FontCache {
public:
    static constexpr int kMaxPixelSize = 512;
    static constexpr int kMaxOutline = 32;

    FontCache(FontFile file, GlyphAtlas& atlas);
    ~FontCache();

    // Faces opened the way this cache opens them (one per size, weight and outline), for threads
    // that rasterize ahead: opened under FontLibraryLock(); close them with CloseFace.
    static _TTF_Font* OpenFace(const FontMapping& font, int faceIndex, int pixelSize, bool bold, int outline);
    static void CloseFace(_TTF_Font* face);
    // Renders one glyph of `face` (opened with `outline`) exactly as Raster does; false when
    // SDL_ttf failed. A glyph with no inked pixel is an empty picture.
    static bool Render(_TTF_Font* face, char32_t codepoint, int outline, GlyphPicture& picture);
    static uint32_t FaceKey(int pixelSize, bool bold, int outline);
    static uint64_t GlyphKey(char32_t codepoint, int pixelSize, bool bold, int outline);
    static int ClampSize(int pixelSize);

    // Faces and glyph pictures prepared on other threads: asked before opening or rasterizing
    // anything here. The cache's own answers do not change, only how soon they come.
    void SetWarmup(std::shared_ptr<GlyphWarmup> warmup) { _warmup = std::move(warmup); }
    GlyphWarmup* Warmup() const { return _warmup.get(); }
    // The mapped font file (null before the first face opened or when it could not be mapped).
    std::shared_ptr<const FontMapping> Mapping() const { return _mapping; }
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
    // How many glyph pictures were rasterized so far (here or, for this cache, by its warm-up).
    size_t RasterCount() const { return _rasterCount; }
    // How many faces this cache set up itself, not taken from its warm-up: its face opened, or
    // set to another size, weight or outline.
    size_t FacesOpened() const { return _facesOpened; }

private:
    struct GlyphEntry {
        int advance = 0;
        bool hasAdvance = false;
        GlyphBitmap bitmap;
        uint64_t epoch = 0;  // the atlas epoch `bitmap` belongs to; 0 before the first raster
    };

    _TTF_Font* OpenFace(int pixelSize, bool bold, int outline);
    bool LoadFile();

    FontFile _file;
    // Kept for the cache's life: every face reads it.
    std::shared_ptr<const FontMapping> _mapping;
    std::shared_ptr<GlyphWarmup> _warmup;
    GlyphAtlas& _atlas;
    // Faces taken from the warm-up, by FaceKey.
    std::unordered_map<uint32_t, _TTF_Font*> _faces;
    // The cache's own face and the FaceKey it is set to (~0: not known).
    _TTF_Font* _own = nullptr;
    uint32_t _ownKey = ~0u;
    std::unordered_map<uint32_t, FaceMetrics> _metrics;
    std::unordered_map<uint64_t, GlyphEntry> _glyphs;
    std::unordered_map<uint64_t, int> _kerning;
    size_t _rasterCount = 0;
    size_t _facesOpened = 0;
    bool _ttfStarted = false;
};

}  // namespace Engine
