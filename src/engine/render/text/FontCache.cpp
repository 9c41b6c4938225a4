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

namespace Engine {
namespace {

constexpr size_t kMaxOpenFaces = 32;
constexpr int kProbeSize = 16;

uint32_t FaceKey(int pixelSize, bool bold, int outline) {
    return static_cast<uint32_t>(pixelSize) | (bold ? 1u << 12 : 0u) | (static_cast<uint32_t>(outline) << 13);
}

uint64_t GlyphKey(char32_t codepoint, int pixelSize, bool bold, int outline) {
    return static_cast<uint64_t>(codepoint) | (static_cast<uint64_t>(FaceKey(pixelSize, bold, outline)) << 21);
}

int ClampSize(int pixelSize) { return std::clamp(pixelSize, 1, FontCache::kMaxPixelSize); }

}  // namespace

FontCache::FontCache(FontFile file, GlyphAtlas& atlas) : _file(std::move(file)), _atlas(atlas) {
    _ttfStarted = TTF_Init() == 0;
}

FontCache::~FontCache() {
    for (auto& [key, face] : _faces) TTF_CloseFont(face.font);
    _faces.clear();
    Unmap();
    if (_ttfStarted) TTF_Quit();
}

void FontCache::Unmap() {
    if (_map) ::munmap(const_cast<char*>(_map), _mapSize);
    _map = nullptr;
    _mapSize = 0;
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

_TTF_Font* FontCache::OpenFace(int pixelSize, bool bold, int outline) {
    if (!_ttfStarted) return nullptr;
    uint32_t key = FaceKey(pixelSize, bold, outline);
    if (auto it = _faces.find(key); it != _faces.end()) {
        it->second.lastUse = ++_useCounter;
        return it->second.font;
    }
    if (_faces.size() >= kMaxOpenFaces) CloseLeastUsedFace();
    if (!LoadFile()) return nullptr;
    // Every face reads the one mapping of the file: opening a size and loading glyphs make no
    // system calls.
    SDL_RWops* source = SDL_RWFromConstMem(_map, static_cast<int>(_mapSize));
    TTF_Font* font = source ? TTF_OpenFontIndexRW(source, 1, pixelSize, _file.faceIndex) : nullptr;
    if (!font) return nullptr;
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    _faces[key] = {font, ++_useCounter};
    return font;
}

bool FontCache::LoadFile() {
    if (_map) return true;
    const int fd = ::open(_file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        TTF_SetError("cannot read the file: %s", std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        TTF_SetError("cannot read the file: not a regular file");
        return false;
    }
    if (st.st_size <= 0 || static_cast<unsigned long long>(st.st_size) > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
        ::close(fd);
        TTF_SetError("the file is empty or too large");
        return false;
    }
    void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    const int mapErrno = errno;
    ::close(fd);  // the mapping keeps the file
    if (map == MAP_FAILED) {
        TTF_SetError("cannot map the file: %s", std::strerror(mapErrno));
        return false;
    }
    _map = static_cast<const char*>(map);
    _mapSize = static_cast<size_t>(st.st_size);
    return true;
}

void FontCache::CloseLeastUsedFace() {
    auto oldest = std::min_element(_faces.begin(), _faces.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    if (oldest == _faces.end()) return;
    TTF_CloseFont(oldest->second.font);
    _faces.erase(oldest);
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
        entry.hasAdvance = true;
    }
    return entry.advance;
}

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

const GlyphBitmap* FontCache::Raster(char32_t codepoint, int pixelSize, bool bold, int outline) {
    pixelSize = ClampSize(pixelSize);
    outline = std::clamp(outline, 0, kMaxOutline);
    GlyphEntry& entry = _glyphs[GlyphKey(codepoint, pixelSize, bold, outline)];
    if (entry.epoch == _atlas.Epoch()) return &entry.bitmap;

    TTF_Font* face = OpenFace(pixelSize, bold, outline);
    if (!face) return nullptr;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    TTF_GlyphMetrics32(face, codepoint, &minX, &maxX, &minY, &maxY, &advance);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face, codepoint, SDL_Color{255, 255, 255, 255});
    GlyphBitmap bitmap;
    std::vector<uint8_t> alpha;
    if (rendered) {
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!surface) return nullptr;
        SDL_LockSurface(surface);
        const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
        auto alphaAt = [&](int x, int y) {
            return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * surface->pitch)[x] >> 24);
        };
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
            bitmap.region.width = x1 - x0 + 1;
            bitmap.region.height = y1 - y0 + 1;
            alpha.resize(static_cast<size_t>(bitmap.region.width) * bitmap.region.height);
            for (int y = 0; y < bitmap.region.height; ++y) {
                for (int x = 0; x < bitmap.region.width; ++x) {
                    alpha[static_cast<size_t>(y) * bitmap.region.width + x] = alphaAt(x0 + x, y0 + y);
                }
            }
            // The rendered picture puts the pen where the glyph's left side bearing fits and the
            // baseline one ascent below its top; an outlined face reports both shifted by the
            // outline width, which is taken back here so that an outline centres on its glyph.
            bitmap.left = x0 - std::max(0, -minX) - outline;
            bitmap.top = TTF_FontAscent(face) - y0 - outline;
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
    }
    if (bitmap.region.width > 0) {
        auto region = _atlas.Allocate(bitmap.region.width, bitmap.region.height);
        if (!region) return nullptr;
        bitmap.region = *region;
        _atlas.Write(bitmap.region, alpha.data(), bitmap.region.width);
    }
    entry.bitmap = bitmap;
    entry.epoch = _atlas.Epoch();
    ++_rasterCount;
    return &entry.bitmap;
}

}  // namespace Engine
