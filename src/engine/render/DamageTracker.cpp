/*
 * Finds which parts of the screen differ from earlier frames by keeping one hash per screen tile.
 * Update has Hash mix every visible triangle into the tiles its box touches, compares the result
 * with the last frame's hashes and stores the differing tiles as the newest history entry.
 * DamageForAge then joins as many entries as the back buffer is frames old, and MergeTiles turns
 * the marked tiles into a few rectangles. Update comes first in a frame, because the history and
 * the grid's size are its work.
 */
#include "engine/render/DamageTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/ImageData.h"
#include "engine/render/DrawHash.h"
#include "engine/render/Material.h"

namespace Engine {
namespace {

using namespace DrawHash;

uint64_t StateHash(const DrawState& s) {
    uint64_t h = 0x2545f4914f6cdd1dULL;
    const ImageData* image = s.texture.get();
    h = Mix(h, reinterpret_cast<uintptr_t>(image));
    if (image) h = Mix(h, (static_cast<uint64_t>(image->width) << 32) | static_cast<uint32_t>(image->height));
    h = Mix(h, s.textureVersion);
    const Material* m = s.material ? s.material : Material::Default().get();
    h = Mix(h, static_cast<uint64_t>(m->Shader()));
    // Material parameters and the canvas's place count for this shader alone, so changing them
    // under another shader marks no tiles.
    if (m->Shader() == ShaderKind::Circle) {
        const Vec4 c = m->GetVector("_Center");
        h = Mix(h, Bits(c.x, c.y));
        h = Mix(h, Bits(c.z, c.w));
        h = Mix(h, Bits(m->GetFloat("_Slider"), s.canvasScale));
        h = Mix(h, Bits(s.canvasOrigin.x, s.canvasOrigin.y));
    }
    h = Mix(h, (s.clip.enabled ? 1 : 0) | (s.opaque ? 2 : 0));
    if (s.clip.enabled) {
        h = Mix(h, (static_cast<uint64_t>(static_cast<uint32_t>(s.clip.x)) << 32) | static_cast<uint32_t>(s.clip.y));
        h = Mix(h, (static_cast<uint64_t>(static_cast<uint32_t>(s.clip.w)) << 32) | static_cast<uint32_t>(s.clip.h));
    }
    return h;
}

int64_t Area(const PixelRect& r) { return static_cast<int64_t>(r.w) * r.h; }

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void DamageTracker::Hash(const DrawList& list, Color clear) {
    const uint64_t seed = Mix(Bits(clear.r, clear.g), Bits(clear.b, clear.a));
    // Each tile starts from the clear colour, so a new clear colour changes tiles that no triangle
    // touches as well. Update must have sized the hashes to the grid before this.
    std::fill(_hashes.begin(), _hashes.end(), seed);
    _commandBounds.clear();
    _held.clear();
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    for (const DrawCommand& cmd : list.Commands()) {
        PixelRect bounds;
        // Hashes hold texture addresses. Keeping the textures alive until the next list is hashed
        // stops a new image from taking a freed one's address and passing for it. Only
        // neighbouring repeats are skipped, so a texture may be held twice.
        if (cmd.state.texture && (_held.empty() || _held.back() != cmd.state.texture)) _held.push_back(cmd.state.texture);
        const uint64_t state = StateHash(cmd.state);
        // What the triangle may touch: its box, one pixel wider for rounding, inside its clip.
        int cx0 = 0, cy0 = 0, cx1 = _width, cy1 = _height;
        if (cmd.state.clip.enabled) {
            cx0 = std::max(cx0, cmd.state.clip.x);
            cy0 = std::max(cy0, cmd.state.clip.y);
            cx1 = std::min(cx1, cmd.state.clip.x + cmd.state.clip.w);
            cy1 = std::min(cy1, cmd.state.clip.y + cmd.state.clip.h);
        }
        const uint32_t end = std::min<uint32_t>(cmd.firstIndex + cmd.indexCount, static_cast<uint32_t>(indices.size()));
        // One or two indices left over at the end of a command make no triangle and are ignored.
        for (uint32_t i = cmd.firstIndex; i + 3 <= end; i += 3) {
            const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
            const Vertex& va = vertices[a];
            const Vertex& vb = vertices[b];
            const Vertex& vc = vertices[c];
            const float minX = std::min({va.x, vb.x, vc.x}), maxX = std::max({va.x, vb.x, vc.x});
            const float minY = std::min({va.y, vb.y, vc.y}), maxY = std::max({va.y, vb.y, vc.y});
            int x0, y0, x1, y1;
            // A box that is not finite cannot be turned into whole pixels, so such a triangle
            // counts for its whole clip area.
            if (std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY)) {
                x0 = static_cast<int>(std::max(-1.0f, std::floor(minX) - 1));
                y0 = static_cast<int>(std::max(-1.0f, std::floor(minY) - 1));
                x1 = static_cast<int>(std::min(_width + 1.0f, std::ceil(maxX) + 1));
                y1 = static_cast<int>(std::min(_height + 1.0f, std::ceil(maxY) + 1));
            } else {
                x0 = 0, y0 = 0, x1 = _width, y1 = _height;
            }
            x0 = std::max(x0, cx0), y0 = std::max(y0, cy0), x1 = std::min(x1, cx1), y1 = std::min(y1, cy1);
            // A triangle wholly clipped away or off the screen leaves no trace in the hashes, so
            // moving it there causes no damage. What passes lies within the screen, which keeps
            // the tile indices below in range.
            if (x1 <= x0 || y1 <= y0) continue;
            bounds = bounds.Empty() ? PixelRect{x0, y0, x1 - x0, y1 - y0} : Union(bounds, {x0, y0, x1 - x0, y1 - y0});
            // Starting from the command's state makes a changed texture or clip reach the tiles of
            // each triangle drawn with it.
            const uint64_t tri = VertexHash(VertexHash(VertexHash(state, va), vb), vc);
            // x1 and y1 are exclusive; without the - 1, a box ending on a tile's edge would mark
            // the next tile too.
            const int tx0 = x0 / kTile, tx1 = (x1 - 1) / kTile, ty0 = y0 / kTile, ty1 = (y1 - 1) / kTile;
            for (int ty = ty0; ty <= ty1; ++ty) {
                uint64_t* row = &_hashes[static_cast<size_t>(ty) * _columns];
                for (int tx = tx0; tx <= tx1; ++tx) row[tx] = Mix(row[tx], tri);
            }
        }
        // Pushed even when empty, so that the bounds keep the same positions as the commands.
        _commandBounds.push_back(bounds);
    }
}

bool DamageTracker::Update(const DrawList& list, int screenWidth, int screenHeight, Color clear) {
    if (screenWidth != _width || screenHeight != _height) {
        _width = std::max(0, screenWidth);
        _height = std::max(0, screenHeight);
        _columns = (_width + kTile - 1) / kTile;
        _rows = (_height + kTile - 1) / kTile;
        _previous.assign(static_cast<size_t>(_columns) * _rows, 0);
        // Older entries were marked on a grid of another shape and cannot be joined with new ones.
        _history.clear();
        _invalid = true;
    }
    // After the swap below, this holds hashes from an older frame; Hash overwrites them all with
    // the seed.
    _hashes.resize(static_cast<size_t>(_columns) * _rows);
    Hash(list, clear);

    Frame frame;
    // A full frame carries no tile marks, so DamageForAge has to test this flag before it reads
    // them.
    frame.full = _invalid;
    bool changed = _invalid;
    if (!_invalid) {
        frame.tiles.assign(_hashes.size(), 0);
        for (size_t i = 0; i < _hashes.size(); ++i)
            if (_hashes[i] != _previous[i]) {
                frame.tiles[i] = 1;
                changed = true;
            }
    }
    _invalid = false;
    _previous.swap(_hashes);
    // A frame without changes is not stored, so an age counts only the frames for which this
    // returned true.
    if (!changed) return false;
    _history.insert(_history.begin(), std::move(frame));
    if (_history.size() > kHistory) _history.pop_back();
    return true;
}

std::vector<PixelRect> DamageTracker::DamageForAge(int age) const {
    const PixelRect whole{0, 0, _width, _height};
    if (_history.empty()) return {};
    // An unknown age, or one reaching past the stored history, means repainting everything.
    if (age <= 0 || static_cast<size_t>(age) > _history.size()) return {whole};
    std::vector<uint8_t> marked(static_cast<size_t>(_columns) * _rows, 0);
    // A buffer of age 1 lacks only the newest entry's changes; at age 2 it lacks those of entries
    // 0 and 1.
    for (int i = 0; i < age; ++i) {
        const Frame& f = _history[static_cast<size_t>(i)];
        if (f.full) return {whole};
        for (size_t t = 0; t < marked.size(); ++t) marked[t] |= f.tiles[t];
    }
    return MergeTiles(marked, _columns, _rows, _width, _height, 8);
}

std::vector<PixelRect> DamageTracker::MergeTiles(const std::vector<uint8_t>& marked, int columns, int rows,
                                                 int screenWidth, int screenHeight, size_t maxRects) {
    // Runs of marked tiles along each row; a run exactly under an open rectangle extends it.
    struct Open {
        int x0, x1, y0, y1;  // tiles, half-open
    };
    std::vector<Open> open, done, next;
    for (int y = 0; y < rows; ++y) {
        next.clear();
        const uint8_t* row = &marked[static_cast<size_t>(y) * columns];
        for (int x = 0; x < columns;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < columns && row[end]) ++end;
            // Only a run with the same two ends continues a rectangle. If tiles 2 to 4 are marked
            // in two rows and 2 to 3 in the third, the first rectangle stops at two rows and a new
            // one begins.
            auto it = std::find_if(open.begin(), open.end(), [&](const Open& o) { return o.x0 == x && o.x1 == end; });
            if (it != open.end()) {
                it->y1 = y + 1;
                next.push_back(*it);
                // Taken out so that what remains in open after the row is just the rectangles that
                // found no continuation, which are finished.
                open.erase(it);
            } else {
                next.push_back({x, end, y, y + 1});
            }
            x = end;
        }
        done.insert(done.end(), open.begin(), open.end());
        open.swap(next);
    }
    done.insert(done.end(), open.begin(), open.end());

    std::vector<PixelRect> rects;
    rects.reserve(done.size());
    for (const Open& o : done) {
        const int x0 = o.x0 * kTile, y0 = o.y0 * kTile;
        // The last column and row of tiles may reach past the screen, so they are cut back to its
        // size.
        const int x1 = std::min(screenWidth, o.x1 * kTile), y1 = std::min(screenHeight, o.y1 * kTile);
        if (x1 > x0 && y1 > y0) rects.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    if (rects.empty()) return rects;
    const PixelRect whole{0, 0, screenWidth, screenHeight};
    // Many scattered pieces: one box round them all costs less than the passes.
    if (rects.size() > 64) {
        PixelRect box = rects.front();
        for (const PixelRect& r : rects) box = Union(box, r);
        return {box};
    }
    // Merge the pair that wastes least until few are left.
    while (rects.size() > std::max<size_t>(1, maxRects)) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // Pixels the joined box would add: two 10 x 10 squares with a gap of 10 between
                // them give 300 - 100 - 100 = 100. Boxes that overlap after earlier merges can
                // give less than zero, and so go first.
                const int64_t waste = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (waste < best) best = waste, bi = i, bj = j;
            }
        rects[bi] = Union(rects[bi], rects[bj]);
        // bj is always greater than bi, so the erase does not move the merged rectangle.
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    int64_t total = 0;
    for (const PixelRect& r : rects) total += Area(r);
    // From 70 per cent of the screen on, one whole rectangle is returned: on 100 x 100, a total of
    // 7000 is enough. Overlapping pieces are counted twice, which tips the choice towards the
    // whole screen.
    if (total * 10 >= Area(whole) * 7) return {whole};
    return rects;
}

}  // namespace Engine
