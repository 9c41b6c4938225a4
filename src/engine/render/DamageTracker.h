#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace Engine {

// A rectangle of whole pixels, origin at the lower-left corner, y up.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool Overlaps(const PixelRect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool operator==(const PixelRect&) const = default;
};

// Finds where a frame's picture differs from the last frame drawn, by comparing draw lists.
// The screen is cut into square tiles; each tile keeps a hash of every triangle that touches it
// (its draw state and its three vertices), in draw order. A tile whose hash is unchanged shows
// the same pixels as before: the same triangles are drawn over it in the same order with the same
// textures. So moves, appearances, disappearances, colour and texture changes are all found
// without the graphics saying what they did.
//
// The tracker holds the textures of the last list it saw, so that no picture it compares against
// can die and have its address taken by a new one.
class DamageTracker {
public:
    static constexpr int kTile = 32;
    // Frames of damage kept for back buffers that show an older frame.
    static constexpr int kHistory = 4;

    // Compares `list` with the list of the last call. True when anything differs (or the tracker
    // was invalidated, or the screen size changed); the difference is then recorded as one more
    // frame of history. A call that finds no difference records nothing.
    bool Update(const DrawList& list, int screenWidth, int screenHeight, Color clear);
    // The next Update reports the whole screen as changed.
    void Invalidate() { _invalid = true; }

    // What to redraw on a back buffer holding the picture of `age` changed frames ago (1: the
    // last one): the union of the last `age` frames of damage, merged into a few rectangles.
    // The whole screen when the age is unknown (0) or older than the history kept.
    std::vector<PixelRect> DamageForAge(int age) const;
    // True when the last Update found the whole screen changed.
    bool LastWasFull() const { return !_history.empty() && _history.front().full; }

    // Screen bounds of each of the last list's commands (empty when it draws nowhere).
    const std::vector<PixelRect>& CommandBounds() const { return _commandBounds; }

    // Merges marked tiles (row-major, `columns` by `rows`) into at most `maxRects` rectangles in
    // pixels, clipped to the screen. Exposed for tests.
    static std::vector<PixelRect> MergeTiles(const std::vector<uint8_t>& marked, int columns, int rows,
                                             int screenWidth, int screenHeight, size_t maxRects);

private:
    struct Frame {
        bool full = false;
        std::vector<uint8_t> tiles;
    };
    void Hash(const DrawList& list, Color clear);

    int _width = 0, _height = 0, _columns = 0, _rows = 0;
    bool _invalid = true;
    std::vector<uint64_t> _hashes, _previous;
    std::vector<Frame> _history;  // newest first
    std::vector<PixelRect> _commandBounds;
    std::vector<std::shared_ptr<const ImageData>> _held;
};

}  // namespace Engine
