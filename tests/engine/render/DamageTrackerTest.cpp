/*
 * Checks how successive draw lists are compared to find the screen areas to redraw, and how those
 * areas add up for older back buffers. Frame turns boxes into a DrawList, Update compares it with
 * the list given before, and Covers probes the rectangles from DamageForAge at chosen points. The
 * order of the Update calls matters, because an age counts back over the frames that changed
 * something. Two tests stand apart: one feeds MergeTiles a hand-made tile mask, the other asks a
 * GlyphAtlas which box was written since a noted version.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/ImageData.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/Material.h"
#include "engine/render/text/GlyphAtlas.h"

using namespace Engine;

namespace {

constexpr int kW = 320, kH = 640;
const Color kClear{0, 0, 0, 1};

struct Box {
    float x, y, w, h;
    uint8_t alpha = 255;
    DrawState state;
};

void Add(DrawList& list, const Box& b) {
    Vertex v[4];
    const float xs[4] = {b.x, b.x, b.x + b.w, b.x + b.w}, ys[4] = {b.y, b.y + b.h, b.y + b.h, b.y};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].a = b.alpha;
    }
    list.AddQuad(b.state, v);
}

DrawList Frame(const std::vector<Box>& boxes) {
    DrawList list;
    for (const Box& b : boxes) Add(list, b);
    return list;
}

// Rectangles are half-open: a point at r.x + r.w or r.y + r.h is already outside, so rectangles
// that touch don't share a pixel.
bool Covers(const std::vector<PixelRect>& rects, int x, int y) {
    for (const PixelRect& r : rects)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    return false;
}

}  // namespace

// Each case: a frame, then a second one; which points must be redrawn and which must not.
TEST(DamageTracker, FindsWhatChangedBetweenTwoListsAndNothingElse) {
    auto page = std::make_shared<ImageData>();
    page->width = page->height = 4;
    auto other = std::make_shared<ImageData>();
    other->width = other->height = 4;
    auto circle = Material::Create("Unlit/image_circle");
    DrawState plain{page};
    DrawState clipped{page};
    clipped.clip = {0, 0, 100, 100, true};
    DrawState circled{page};
    // The state takes a bare pointer, so circle has to stay alive as long as lists built from it
    // are compared.
    circled.material = circle.get();
    // This full-screen box opens both lists of every case, so the kept points lie on a draw that
    // did not change, not on bare background.
    const Box back{0, 0, kW, kH, 255, plain};
    struct Case {
        const char* name;
        std::vector<Box> before, after;
        std::vector<std::pair<int, int>> redrawn, kept;
        std::function<void()> between;
    };
    // Damage is judged by what shows. In "clipped away" the box spans 90 to 130 and its clip ends
    // at 100, so (120, 120) appears once the clip is gone. In "clip outside the change" both boxes
    // start at 200 or beyond, outside the same clip, so moving one damages nothing.
    const std::vector<Case> cases = {
        {"unchanged", {back, {10, 10, 20, 20}}, {back, {10, 10, 20, 20}}, {}, {{15, 15}, {300, 600}}},
        {"moved", {back, {10, 10, 20, 20}}, {back, {200, 300, 20, 20}}, {{15, 15}, {210, 310}}, {{300, 600}, {150, 150}}},
        {"appeared", {back}, {back, {100, 100, 8, 8}}, {{104, 104}}, {{10, 600}}},
        {"vanished", {back, {100, 100, 8, 8}}, {back}, {{104, 104}}, {{10, 600}}},
        {"faded", {back, {100, 100, 8, 8, 255}}, {back, {100, 100, 8, 8, 128}}, {{104, 104}}, {{10, 600}}},
        {"moved by a fraction", {back, {100, 100, 8, 8}}, {back, {100.25f, 100, 8, 8}}, {{104, 104}}, {{10, 600}}},
        {"other texture", {back, {100, 100, 8, 8, 255, plain}}, {back, {100, 100, 8, 8, 255, DrawState{other}}},
         {{104, 104}}, {{10, 600}}},
        {"drawn in another order", {back, {100, 100, 20, 20}, {110, 110, 20, 20, 128}},
         {back, {110, 110, 20, 20, 128}, {100, 100, 20, 20}}, {{115, 115}}, {{10, 600}}},
        {"clipped away", {back, {90, 90, 40, 40, 255, clipped}}, {back, {90, 90, 40, 40, 255, plain}}, {{120, 120}},
         {{10, 600}}},
        {"clip outside the change", {back, {200, 200, 40, 40, 255, clipped}}, {back, {260, 260, 40, 40, 255, clipped}},
         {}, {{220, 220}, {10, 600}}},
        {"material parameter", {back, {100, 100, 20, 20, 255, circled}}, {back, {100, 100, 20, 20, 255, circled}},
         {{110, 110}}, {{10, 600}}, [&] { circle->SetFloat("_Slider", 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageTracker tracker;
        EXPECT_TRUE(tracker.Update(Frame(c.before), kW, kH, kClear)) << "the first frame is all new";
        EXPECT_EQ(tracker.DamageForAge(1), std::vector<PixelRect>({{0, 0, kW, kH}}));
        // The parameter has to change after the first Update. Both lists name the same material
        // object, so comparing pointers would find no difference; the tracker must notice the new
        // value.
        if (c.between) c.between();
        const bool changed = tracker.Update(Frame(c.after), kW, kH, kClear);
        EXPECT_EQ(changed, !c.redrawn.empty());
        // An unchanged frame adds no history, so DamageForAge(1) would still answer for the full
        // first frame and fail the kept points. An empty list stands for no damage instead.
        const auto damage = changed ? tracker.DamageForAge(1) : std::vector<PixelRect>{};
        for (auto [x, y] : c.redrawn) EXPECT_TRUE(Covers(damage, x, y)) << x << "," << y;
        for (auto [x, y] : c.kept) EXPECT_FALSE(Covers(damage, x, y)) << x << "," << y;
    }
}

TEST(DamageTracker, AnOlderBackBufferGetsTheDamageOfTheFramesSinceAndAnUnknownOneAll) {
    DamageTracker tracker;
    const Box back{0, 0, kW, kH};
    tracker.Update(Frame({back, {10, 10, 8, 8}}), kW, kH, kClear);
    tracker.Update(Frame({back, {10, 10, 8, 8}, {200, 500, 8, 8}}), kW, kH, kClear);
    // A frame that changes nothing is no frame of history: it is neither drawn nor shown.
    EXPECT_FALSE(tracker.Update(Frame({back, {10, 10, 8, 8}, {200, 500, 8, 8}}), kW, kH, kClear));
    tracker.Update(Frame({back, {10, 10, 8, 8}, {200, 500, 8, 8}, {100, 300, 8, 8}}), kW, kH, kClear);
    // Age 1 asks for the last changed frame, the box at (100, 300). Age 2 adds the one before it,
    // the box at (200, 500). The box at (10, 10) dates from the first frame and has stayed the
    // same since.
    const auto one = tracker.DamageForAge(1), two = tracker.DamageForAge(2);
    EXPECT_TRUE(Covers(one, 104, 304));
    EXPECT_FALSE(Covers(one, 204, 504));
    EXPECT_TRUE(Covers(two, 104, 304));
    EXPECT_TRUE(Covers(two, 204, 504));
    EXPECT_FALSE(Covers(two, 14, 14));
    EXPECT_EQ(tracker.DamageForAge(3), std::vector<PixelRect>({{0, 0, kW, kH}})) << "the first frame was all new";
    // Age 0 means that the buffer's content is unknown, and an age past kHistory reaches further
    // back than is kept; both must give the whole screen.
    EXPECT_EQ(tracker.DamageForAge(0), std::vector<PixelRect>({{0, 0, kW, kH}}));
    EXPECT_EQ(tracker.DamageForAge(DamageTracker::kHistory + 1), std::vector<PixelRect>({{0, 0, kW, kH}}));
    // Invalidated (the window was exposed): all of it, once.
    tracker.Invalidate();
    // The list equals the one before, so the true result comes from Invalidate alone. The same
    // call two lines on returns false, because the request has been used up.
    EXPECT_TRUE(tracker.Update(Frame({back, {10, 10, 8, 8}, {200, 500, 8, 8}, {100, 300, 8, 8}}), kW, kH, kClear));
    EXPECT_TRUE(tracker.LastWasFull());
    EXPECT_FALSE(tracker.Update(Frame({back, {10, 10, 8, 8}, {200, 500, 8, 8}, {100, 300, 8, 8}}), kW, kH, kClear));
}

TEST(DamageTracker, MarkedTilesMergeIntoAFewRectanglesThatCoverThemAll) {
    const int columns = 10, rows = 20, t = DamageTracker::kTile;
    std::vector<uint8_t> marked(columns * rows, 0);
    // Scattered single tiles and one block.
    for (int i = 0; i < 14; ++i) marked[(i * 7 % rows) * columns + (i * 3 % columns)] = 1;
    for (int y = 10; y < 13; ++y)
        for (int x = 2; x < 5; ++x) marked[y * columns + x] = 1;
    // The screen is five pixels shorter than the tile grid, so the last row of tiles is cut. With
    // at most six rectangles for tiles this scattered, some must also take in unmarked tiles,
    // which is allowed as long as no marked one is missed.
    const auto rects = DamageTracker::MergeTiles(marked, columns, rows, columns * t, rows * t - 5, 6);
    EXPECT_LE(rects.size(), 6u);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (marked[y * columns + x]) {
                // Probes the middle of the tile, held to rows * t - 6, the last pixel row on the
                // screen.
                EXPECT_TRUE(Covers(rects, x * t + t / 2, std::min(y * t + t / 2, rows * t - 6)));
            }
    for (const PixelRect& r : rects) EXPECT_LE(r.y + r.h, rows * t - 5) << "clipped to the screen";
    EXPECT_TRUE(DamageTracker::MergeTiles(std::vector<uint8_t>(columns * rows, 0), columns, rows, 320, 640, 6).empty());
}

TEST(GlyphAtlas, TellsTheBoxOfWhatWasWrittenSinceAVersionUntilItGrows) {
    GlyphAtlas atlas(64, 256);
    EXPECT_EQ(GlyphAtlas::Find(&atlas.Image()), &atlas);
    const uint64_t start = atlas.Version();
    // Only the boxes are checked, so the ink may be blank. Its rows are 16 wide, enough for the
    // widest region written here, which is 12.
    const uint8_t ink[16 * 16] = {};
    auto a = atlas.Allocate(10, 10);
    auto b = atlas.Allocate(12, 8);
    ASSERT_TRUE(a && b);
    atlas.Write(*a, ink, 16);
    const uint64_t afterA = atlas.Version();
    atlas.Write(*b, ink, 16);
    AtlasRegion changed;
    // Versions are noted between the writes: since afterA only b was written, while since start
    // the box must span both a and b.
    ASSERT_TRUE(atlas.ChangedSince(afterA, &changed));
    EXPECT_EQ(changed.x, b->x);
    EXPECT_EQ(changed.width, b->width);
    ASSERT_TRUE(atlas.ChangedSince(start, &changed));
    EXPECT_EQ(changed.x, std::min(a->x, b->x));
    EXPECT_EQ(changed.x + changed.width, std::max(a->x + a->width, b->x + b->width));
    // True with a width of 0 means that nothing needs uploading; false, as after growth below,
    // means that no box can be given.
    ASSERT_TRUE(atlas.ChangedSince(atlas.Version(), &changed));
    EXPECT_EQ(changed.width, 0);
    // Growing moves every coordinate: the whole image goes up again.
    while (atlas.Image().width == 64 && atlas.Image().height == 64) ASSERT_TRUE(atlas.Allocate(30, 30));
    // Four 30 x 30 regions take 3600 of the 4096 pixels and a fifth cannot fit, so the loop above
    // ends within five allocations.
    EXPECT_FALSE(atlas.ChangedSince(afterA, &changed));
    // Many writes fold into one box that still holds every one of them.
    const uint64_t beforeMany = atlas.Version();
    int right = 0;
    for (int i = 0; i < 400; ++i) {
        // A full atlas returns nothing and ends the loop early; right then holds the furthest edge
        // written so far.
        auto r = atlas.Allocate(2, 2);
        if (!r) break;
        atlas.Write(*r, ink, 16);
        right = std::max(right, r->x + r->width);
    }
    ASSERT_TRUE(atlas.ChangedSince(beforeMany, &changed));
    // At least, not exactly: a folded box may be larger than the writes it holds, but never
    // smaller.
    EXPECT_GE(changed.x + changed.width, right);
}
