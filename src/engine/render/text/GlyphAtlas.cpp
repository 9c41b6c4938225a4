#include "engine/render/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace Engine {
namespace {
constexpr int kGutter = 1;
}

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize) : _maxSize(std::max(16, maxSize)) {
    int size = std::clamp(initialSize, 16, _maxSize);
    _image.width = size;
    _image.height = size;
    _image.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
}

std::optional<AtlasRegion> GlyphAtlas::FindSpace(int width, int height) {
    int w = width + kGutter, h = height + kGutter;
    // The lowest shelf that is tall enough without wasting more than a third of its height.
    Shelf* best = nullptr;
    for (auto& shelf : _shelves) {
        if (shelf.height >= h && shelf.height * 2 <= h * 3 && shelf.used + w <= _image.width &&
            (!best || shelf.height < best->height)) {
            best = &shelf;
        }
    }
    if (!best) {
        int top = _shelves.empty() ? 0 : _shelves.back().y + _shelves.back().height;
        if (top + h <= _image.height && w <= _image.width) {
            _shelves.push_back({top, h, 0});
            best = &_shelves.back();
        }
    }
    if (!best) {
        // No room for a new shelf: any shelf tall enough will do before the atlas grows.
        for (auto& shelf : _shelves) {
            if (shelf.height >= h && shelf.used + w <= _image.width) {
                best = &shelf;
                break;
            }
        }
    }
    if (!best) return std::nullopt;
    AtlasRegion region{best->used, best->y, width, height};
    best->used += w;
    return region;
}

std::optional<AtlasRegion> GlyphAtlas::Allocate(int width, int height) {
    if (width <= 0 || height <= 0) return AtlasRegion{0, 0, 0, 0};
    for (;;) {
        if (auto region = FindSpace(width, height)) return region;
        if (!Grow()) return std::nullopt;
    }
}

bool GlyphAtlas::Grow() {
    if (_image.width >= _maxSize && _image.height >= _maxSize) return false;
    // Taller first: shelves stay where they are and the new rows make room for new shelves.
    int newWidth = _image.width, newHeight = _image.height;
    if (newHeight <= newWidth) {
        newHeight = std::min(_maxSize, newHeight * 2);
    } else {
        newWidth = std::min(_maxSize, newWidth * 2);
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(newWidth) * newHeight * 4, 0);
    for (int y = 0; y < _image.height; ++y) {
        std::memcpy(&pixels[static_cast<size_t>(y) * newWidth * 4], &_image.rgba[static_cast<size_t>(y) * _image.width * 4],
                    static_cast<size_t>(_image.width) * 4);
    }
    _image.rgba = std::move(pixels);
    _image.width = newWidth;
    _image.height = newHeight;
    ++_version;
    ++_generation;
    return true;
}

void GlyphAtlas::Write(const AtlasRegion& region, const uint8_t* alpha, int pitch) {
    for (int y = 0; y < region.height; ++y) {
        uint8_t* row = &_image.rgba[(static_cast<size_t>(region.y + y) * _image.width + region.x) * 4];
        const uint8_t* src = alpha + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < region.width; ++x) {
            row[x * 4 + 0] = 255;
            row[x * 4 + 1] = 255;
            row[x * 4 + 2] = 255;
            row[x * 4 + 3] = src[x];
        }
    }
    if (region.width > 0 && region.height > 0) ++_version;
}

void GlyphAtlas::Clear() {
    std::fill(_image.rgba.begin(), _image.rgba.end(), 0);
    _shelves.clear();
    ++_version;
    ++_generation;
    ++_epoch;
}

}  // namespace Engine
