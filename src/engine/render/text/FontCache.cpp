/*
 * Turns characters of one font file into metrics, advances, kerning and glyph pictures placed in
 * an atlas. A request is first looked up in its table; on a miss OpenFace supplies a face set as
 * asked, which reads a memory mapping of the file, and the answer is stored. Faces and pictures
 * that the warm-up has prepared are taken before new ones are made. Opening and closing faces, and
 * starting and stopping the font library, go through one process-wide lock.
 */
#include "engine/render/text/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/render/text/GlyphWarmup.h"

namespace Engine {
namespace {

constexpr int kProbeSize = 16;

}  // namespace

// The mutex is not recursive, and CloseFace and the OpenFace that takes a mapping lock it
// themselves, so code that holds it must not call them.
std::mutex& FontLibraryLock() {
    // Never destroyed: faces closed while the statics are torn down still take it.
    static auto* lock = new std::mutex;
    return *lock;
}

std::shared_ptr<const FontMapping> FontMapping::Open(const std::string& path, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::shared_ptr<const FontMapping>();
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("cannot read the file: not a regular file");
    }
    // An empty file cannot be mapped, and the size is later passed to SDL as an int, hence the
    // upper bound.
    if (st.st_size <= 0 || static_cast<unsigned long long>(st.st_size) > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
        ::close(fd);
        return fail("the file is empty or too large");
    }
    void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    const int mapErrno = errno;
    ::close(fd);  // the mapping keeps the file
    if (map == MAP_FAILED) return fail(std::string("cannot map the file: ") + std::strerror(mapErrno));
    return std::shared_ptr<const FontMapping>(new FontMapping(static_cast<const char*>(map), static_cast<size_t>(st.st_size)));
}

FontMapping::~FontMapping() { ::munmap(const_cast<char*>(_data), _size); }

// Packs the size into bits 0 to 11, bold into bit 12 and the outline from bit 13 up: size 16,
// bold, outline 2 gives 16 + 4096 + 16384 = 20496. OpenFace takes the fields back out of _ownKey,
// so the two must change together. A size of 4096 or more would run into the bold bit.
uint32_t FontCache::FaceKey(int pixelSize, bool bold, int outline) {
    return static_cast<uint32_t>(pixelSize) | (bold ? 1u << 12 : 0u) | (static_cast<uint32_t>(outline) << 13);
}

// A code point goes up to 0x10FFFF and so fits the low 21 bits; the face key starts above them.
uint64_t FontCache::GlyphKey(char32_t codepoint, int pixelSize, bool bold, int outline) {
    return static_cast<uint64_t>(codepoint) | (static_cast<uint64_t>(FaceKey(pixelSize, bold, outline)) << 21);
}

int FontCache::ClampSize(int pixelSize) { return std::clamp(pixelSize, 1, FontCache::kMaxPixelSize); }

FontCache::FontCache(FontFile file, GlyphAtlas& atlas) : _file(std::move(file)), _atlas(atlas) {
    std::lock_guard lock(FontLibraryLock());
    _ttfStarted = TTF_Init() == 0;
}

FontCache::~FontCache() {
    // Faces still being prepared read the mapping: they are finished and closed first.
    _warmup.reset();
    for (auto& [key, face] : _faces) CloseFace(face);
    _faces.clear();
    CloseFace(_own);
    _own = nullptr;
    // Faces read the mapped bytes directly, so the mapping goes only after the last face is
    // closed.
    _mapping.reset();
    if (_ttfStarted) {
        std::lock_guard lock(FontLibraryLock());
        TTF_Quit();
    }
}

bool FontCache::Usable(std::string* error) {
    if (!_ttfStarted) {
        if (error) *error = std::string("the font library did not start: ") + TTF_GetError();
        return false;
    }
    if (OpenFace(kProbeSize, false, 0)) return true;
    if (error) *error = TTF_GetError();
    return false;
}

bool FontCache::HasGlyph(char32_t codepoint) {
    _TTF_Font* face = OpenFace(kProbeSize, false, 0);
    return face && TTF_GlyphIsProvided32(face, codepoint) != 0;
}

_TTF_Font* FontCache::OpenFace(const FontMapping& font, int faceIndex, int pixelSize, bool bold, int outline) {
    std::lock_guard lock(FontLibraryLock());
    // Every face reads the one mapping of the file: opening a size and loading glyphs make no
    // system calls.
    SDL_RWops* source = SDL_RWFromConstMem(font.Data(), static_cast<int>(font.Size()));
    // The 1 hands the source over to the library, which closes it with the face, or at once when
    // opening fails.
    TTF_Font* face = source ? TTF_OpenFontIndexRW(source, 1, pixelSize, faceIndex) : nullptr;
    if (!face) return nullptr;
    if (bold) TTF_SetFontStyle(face, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(face, outline);
    return face;
}

void FontCache::CloseFace(_TTF_Font* face) {
    if (!face) return;
    std::lock_guard lock(FontLibraryLock());
    TTF_CloseFont(face);
}

// The caller must be done with the returned face before asking for another setting, since _own is
// one face set anew each time. Prepared faces keep their setting and stay in _faces until the
// destructor. Null means that the library, the file or the setting failed.
_TTF_Font* FontCache::OpenFace(int pixelSize, bool bold, int outline) {
    if (!_ttfStarted) return nullptr;
    const uint32_t key = FaceKey(pixelSize, bold, outline);
    if (auto it = _faces.find(key); it != _faces.end()) return it->second;
    if (_warmup)
        if (TTF_Font* font = _warmup->TakeFace(key)) return _faces[key] = font;
    // Everything else is asked of the cache's one face, set to the size and style asked for.
    if (!_own) {
        if (!LoadFile()) return nullptr;
        _own = OpenFace(*_mapping, _file.faceIndex, pixelSize, bold, outline);
        if (!_own) return nullptr;
        ++_facesOpened;
        _ownKey = key;
        return _own;
    }
    if (_ownKey == key) return _own;
    ++_facesOpened;
    const int size = static_cast<int>(_ownKey & 0xFFF);
    if (size != pixelSize && TTF_SetFontSize(_own, pixelSize) != 0) {
        _ownKey = ~0u;  // not known: set everything again next time
        return nullptr;
    }
    const bool wasBold = (_ownKey & (1u << 12)) != 0;
    if (wasBold != bold || _ownKey == ~0u) TTF_SetFontStyle(_own, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    const int wasOutline = static_cast<int>(_ownKey >> 13);
    if (wasOutline != outline || _ownKey == ~0u) TTF_SetFontOutline(_own, outline);
    _ownKey = key;
    return _own;
}

// A failure is not remembered, so the next request tries the file again. Its reason goes into the
// library's error, where Usable finds it.
bool FontCache::LoadFile() {
    if (_mapping) return true;
    std::string why;
    _mapping = FontMapping::Open(_file.path, &why);
    if (!_mapping) TTF_SetError("%s", why.c_str());
    return _mapping != nullptr;
}

const FaceMetrics& FontCache::Metrics(int pixelSize, bool bold) {
    pixelSize = ClampSize(pixelSize);
    uint32_t key = FaceKey(pixelSize, bold, 0);
    if (auto it = _metrics.find(key); it != _metrics.end()) return it->second;
    FaceMetrics metrics;
    if (TTF_Font* face = OpenFace(pixelSize, bold, 0)) {
        metrics.ascent = TTF_FontAscent(face);
        metrics.descent = TTF_FontDescent(face);
        metrics.lineSkip = std::max(TTF_FontLineSkip(face), TTF_FontHeight(face));
    } else {
        // A face that will not open at this size still gives lines a height.
        metrics.ascent = pixelSize;
        metrics.lineSkip = pixelSize;
    }
    // The fallback is remembered like real metrics, so a size that failed once is not tried again
    // here.
    return _metrics.emplace(key, metrics).first->second;
}

int FontCache::Advance(char32_t codepoint, int pixelSize, bool bold) {
    pixelSize = ClampSize(pixelSize);
    GlyphEntry& entry = _glyphs[GlyphKey(codepoint, pixelSize, bold, 0)];
    if (!entry.hasAdvance) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        TTF_Font* face = OpenFace(pixelSize, bold, 0);
        if (face && TTF_GlyphMetrics32(face, codepoint, &minX, &maxX, &minY, &maxY, &advance) == 0) {
            entry.advance = advance;
        }
        // Set on failure too: such a glyph keeps the entry's initial advance and the face is not
        // asked again.
        entry.hasAdvance = true;
    }
    return entry.advance;
}

// The key holds the two characters in 21 bits each and the face key from bit 42. The order of the
// pair matters, so AV and VA are separate entries.
int FontCache::Kerning(char32_t previous, char32_t codepoint, int pixelSize, bool bold) {
    pixelSize = ClampSize(pixelSize);
    // Asking the face loads both glyphs (and reads the file): remember every pair once asked.
    const uint64_t key = static_cast<uint64_t>(previous) | (static_cast<uint64_t>(codepoint) << 21) |
                         (static_cast<uint64_t>(FaceKey(pixelSize, bold, 0)) << 42);
    if (auto it = _kerning.find(key); it != _kerning.end()) return it->second;
    TTF_Font* face = OpenFace(pixelSize, bold, 0);
    int kerning = face ? TTF_GetFontKerningSizeGlyphs32(face, previous, codepoint) : 0;
    _kerning.emplace(key, kerning);
    return kerning;
}

// Draws the glyph in white and keeps only the alpha of its inked box. A glyph that renders to
// nothing gives true with an empty picture, which Raster stores as a glyph without ink; false is
// left for a failed conversion, which Raster does not store.
bool FontCache::Render(_TTF_Font* face, char32_t codepoint, int outline, GlyphPicture& picture) {
    picture = {};
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    TTF_GlyphMetrics32(face, codepoint, &minX, &maxX, &minY, &maxY, &advance);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face, codepoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) return true;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return false;
    SDL_LockSurface(surface);
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    auto alphaAt = [&](int x, int y) {
        return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * surface->pitch)[x] >> 24);
    };
    // Starts as an inside-out box: with no inked pixel x1 stays below x0 and the picture stays 0
    // by 0.
    int x0 = std::numeric_limits<int>::max(), y0 = x0, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (alphaAt(x, y) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 >= x0) {
        picture.width = x1 - x0 + 1;
        picture.height = y1 - y0 + 1;
        picture.alpha.resize(static_cast<size_t>(picture.width) * picture.height);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                picture.alpha[static_cast<size_t>(y) * picture.width + x] = alphaAt(x0 + x, y0 + y);
            }
        }
        // The rendered picture puts the pen where the glyph's left side bearing fits and the
        // baseline one ascent below its top; an outlined face reports both shifted by the
        // outline width, which is taken back here so that an outline centres on its glyph.
        picture.left = x0 - std::max(0, -minX) - outline;
        // With ascent 12, first inked row 3 and no outline, top is 9: the picture starts nine
        // pixels above the baseline.
        picture.top = TTF_FontAscent(face) - y0 - outline;
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return true;
}

// Null means no face, a failed conversion or no room in the atlas; the entry keeps its old epoch
// then, so a later call tries again.
const GlyphBitmap* FontCache::Raster(char32_t codepoint, int pixelSize, bool bold, int outline) {
    pixelSize = ClampSize(pixelSize);
    outline = std::clamp(outline, 0, kMaxOutline);
    GlyphEntry& entry = _glyphs[GlyphKey(codepoint, pixelSize, bold, outline)];
    // A stored picture counts only for the epoch it was placed in; once the atlas reports another,
    // the glyph is made and placed again.
    if (entry.epoch == _atlas.Epoch()) return &entry.bitmap;

    GlyphPicture picture;
    if (!_warmup || !_warmup->TakeGlyph(codepoint, pixelSize, bold, outline, picture)) {
        TTF_Font* face = OpenFace(pixelSize, bold, outline);
        if (!face || !Render(face, codepoint, outline, picture)) return nullptr;
    }
    GlyphBitmap bitmap;
    bitmap.left = picture.left;
    bitmap.top = picture.top;
    // A glyph without ink, such as a space, takes no room in the atlas but is stored all the same.
    if (picture.width > 0) {
        auto region = _atlas.Allocate(picture.width, picture.height);
        if (!region) return nullptr;
        bitmap.region = *region;
        _atlas.Write(bitmap.region, picture.alpha.data(), bitmap.region.width);
    }
    entry.bitmap = bitmap;
    entry.epoch = _atlas.Epoch();
    ++_rasterCount;
    return &entry.bitmap;
}

}  // namespace Engine
