#include "engine/render/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Engine {
namespace {
constexpr int kGutter = 1;
// Writes remembered one by one; past this they fold into one box.
constexpr size_t kMaxChanges = 256;

// Never destroyed: atlases owned by objects that outlive the statics (the text engine is torn
// down at exit) still take themselves off the list.
std::mutex& AtlasesMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::vector<const GlyphAtlas*>& Atlases() {
    static auto* atlases = new std::vector<const GlyphAtlas*>;
    return *atlases;
}
}  // namespace

GlyphAtlas::~GlyphAtlas() {
    std::lock_guard lock(AtlasesMutex());
    auto& all = Atlases();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const GlyphAtlas* GlyphAtlas::Find(const ImageData* image) {
    std::lock_guard lock(AtlasesMutex());
    for (const GlyphAtlas* a : Atlases())
        if (&a->_image == image) return a;
    return nullptr;
}

bool GlyphAtlas::ChangedSince(uint64_t version, AtlasRegion* changed) const {
    if (version < _changesFrom || version > _version) return false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const Change& c : _changes) {
        if (c.version <= version) continue;
        if (!any) {
            x0 = c.region.x, y0 = c.region.y, x1 = c.region.x + c.region.width, y1 = c.region.y + c.region.height;
            any = true;
        } else {
            x0 = std::min(x0, c.region.x), y0 = std::min(y0, c.region.y);
            x1 = std::max(x1, c.region.x + c.region.width), y1 = std::max(y1, c.region.y + c.region.height);
        }
    }
    if (changed) *changed = any ? AtlasRegion{x0, y0, x1 - x0, y1 - y0} : AtlasRegion{};
    return true;
}

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize) : _maxSize(std::max(16, maxSize)) {
    int size = std::clamp(initialSize, 16, _maxSize);
    _image.width = size;
    _image.height = size;
    _coverage.assign(static_cast<size_t>(size) * size, 0);
    std::lock_guard lock(AtlasesMutex());
    Atlases().push_back(this);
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
    if (newWidth == _image.width) {
        // Taller only: the rows stay where they are.
        _coverage.resize(static_cast<size_t>(newWidth) * newHeight, 0);
    } else {
        std::vector<uint8_t> pixels(static_cast<size_t>(newWidth) * newHeight, 0);
        for (int y = 0; y < _image.height; ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * newWidth], &_coverage[static_cast<size_t>(y) * _image.width],
                        static_cast<size_t>(_image.width));
        _coverage = std::move(pixels);
    }
    _image.width = newWidth;
    _image.height = newHeight;
    ++_version;
    ++_generation;
    _changes.clear();
    _changesFrom = _version;
    return true;
}

void GlyphAtlas::Write(const AtlasRegion& region, const uint8_t* alpha, int pitch) {
    for (int y = 0; y < region.height; ++y)
        std::memcpy(&_coverage[static_cast<size_t>(region.y + y) * _image.width + region.x],
                    alpha + static_cast<size_t>(y) * pitch, static_cast<size_t>(region.width));
    if (region.width <= 0 || region.height <= 0) return;
    ++_version;
    if (_changes.size() >= kMaxChanges) {
        // Fold the oldest into one box: a later question gets a larger box, never a smaller one.
        AtlasRegion all;
        ChangedSince(_changesFrom, &all);
        _changes.clear();
        _changes.push_back({_version - 1, all});
    }
    _changes.push_back({_version, region});
}

void GlyphAtlas::Clear() {
    std::fill(_coverage.begin(), _coverage.end(), 0);
    _shelves.clear();
    ++_version;
    ++_generation;
    ++_epoch;
    _changes.clear();
    _changesFrom = _version;
}

}  // namespace Engine
