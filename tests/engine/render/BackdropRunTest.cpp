// Which leading draws a backdrop may stand for, and when they count as steady.

#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/ImageData.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Material.h"

using namespace Engine;

namespace {

// The small, round size keeps the areas easy to work out: the screen has 100 x 200 = 20000 pixels,
// so half of it is 10000.
constexpr int kW = 100, kH = 200;
const Color kClear{0, 0, 0, 1};

void Quad(DrawList& list, const DrawState& state, float x, float y, float w, float h, uint8_t alpha = 255) {
    Vertex v[4];
    const float xs[4] = {x, x, x + w, x + w}, ys[4] = {y, y + h, y + h, y};
    for (int i = 0; i < 4; ++i) v[i] = {xs[i], ys[i], 0, 0, 255, 255, 255, alpha};
    list.AddQuad(state, v);
}

// The same nine pieces as a sliced sprite drawn as one graphic.
void Sliced(DrawList& list, const DrawState& state, float x, float y, float w, float h) {
    std::vector<Vertex> v;
    std::vector<uint32_t> idx;
    const float xs[4] = {x, x + 8, x + w - 8, x + w}, ys[4] = {y, y + 8, y + h - 8, y + h};
    for (float py : ys)
        for (float px : xs) v.push_back({px, py, px / kW, py / kH});
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c) {
            // Vertices lie in rows of four, so a + 4 is the same column one row on. For r = 1, c =
            // 2, a is 6 and the piece is made of triangles 6, 10, 11 and 6, 11, 7.
            const uint32_t a = r * 4 + c;
            for (uint32_t i : {a, a + 4, a + 5, a, a + 5, a + 1}) idx.push_back(i);
        }
    list.AddTriangles(state, v.data(), v.size(), idx.data(), idx.size());
}

}  // namespace

// A draw is measured by the part of it that shows. The 440 x 800 quad placed at -400, -400 leaves
// 40 x 200 = 8000 pixels on the screen, less than the 10000 needed. The first draw that falls
// short ends the run, however large the later ones are.
TEST(BackdropRun, EachAddIsOneDrawAndTheRunIsTheLeadingDrawsCoveringHalfTheScreen) {
    auto page = std::make_shared<ImageData>();
    page->width = page->height = 4;
    auto circle = Material::Create("Unlit/image_circle");
    struct Case {
        const char* what;
        std::function<void(DrawList&)> draw;
        size_t leading;
    };
    const Case cases[] = {
        {"nothing", [](DrawList&) {}, 0},
        {"the whole screen, then the board, then a ball",
         [&](DrawList& l) {
             // The areas are 20000, 90 x 120 = 10800 and 10 x 10 = 100, so the run stops at the
             // ball. All three share the same state, and the two panels still count as two draws.
             Sliced(l, DrawState{page}, 0, 0, kW, kH);
             Sliced(l, DrawState{page}, 5, 20, 90, 120);
             Quad(l, DrawState{page}, 40, 40, 10, 10);
         },
         2},
        {"a small draw first hides the big ones after it",
         [&](DrawList& l) {
             Quad(l, DrawState{page}, 40, 40, 10, 10);
             Quad(l, DrawState{}, 0, 0, kW, kH);
         },
         0},
        {"exactly half the screen counts, a pixel row less does not",
         [&](DrawList& l) {
             // 100 x 100 is exactly 10000 and passes; 100 x 99 is 9900 and ends the run.
             Quad(l, DrawState{}, 0, 0, kW, kH / 2);
             Quad(l, DrawState{}, 0, 0, kW, kH / 2 - 1);
         },
         1},
        {"geometry beyond the screen counts only where it is on it",
         [&](DrawList& l) { Quad(l, DrawState{}, -400, -400, 440, 800); }, 0},
        {"a clip counts as the screen's edge",
         [&](DrawList& l) {
             DrawState clipped;
             // kH / 3 is 66 in integers, which leaves 100 x 66 = 6600 pixels of a full-screen
             // quad.
             clipped.clip = {0, 0, kW, kH / 3, true};
             Quad(l, clipped, 0, 0, kW, kH);
         },
         0},
        {"a shader with parameters is never part of it",
         [&](DrawList& l) {
             DrawState cut{page};
             cut.material = circle.get();
             Quad(l, cut, 0, 0, kW, kH);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        c.draw(list);
        BackdropRun run;
        // One Update is enough for Leading, while Steady needs several. A new run for each case
        // keeps the frames of earlier cases out of it.
        run.Update(list, kW, kH, kClear, 0);
        EXPECT_EQ(run.Leading(), c.leading);
    }
    DrawList list;
    Sliced(list, DrawState{page}, 0, 0, kW, kH);
    Quad(list, DrawState{page}, 40, 40, 10, 10);
    ASSERT_EQ(list.DrawCount(), 2u);
    EXPECT_EQ(list.DrawStart(0), 0u);
    // Starts and ends are index offsets, the end being one past the draw's last index. Nine pieces
    // of two triangles take 9 x 6 = 54 indices and the quad adds 6 more.
    EXPECT_EQ(list.DrawEnd(0), 54u);
    EXPECT_EQ(list.DrawEnd(1), 60u);
    // Both draws use the page, yet it is listed once.
    EXPECT_EQ(BackdropRun::Textures(list, 2), std::vector<std::shared_ptr<const ImageData>>({page}));
}

TEST(BackdropRun, ARunIsSteadyAfterItsFramesUnchangedAndAnyChangeStartsTheCountAgain) {
    auto page = std::make_shared<ImageData>();
    page->width = page->height = 4;
    struct Frame {
        float boardY = 20;
        uint8_t boardAlpha = 255;
        uint64_t version = 0;
        Color clear = kClear;
        uint64_t place = 0;
    };
    auto list = [&](const Frame& f) {
        DrawList l;
        Quad(l, DrawState{page}, 0, 0, kW, kH);
        Quad(l, DrawState{page, f.version}, 5, f.boardY, 90, 120, f.boardAlpha);
        // At 100 pixels this quad is too small for the run, so 2 is the most that Steady can reach
        // here.
        Quad(l, DrawState{}, 40, 40, 10, 10);
        return l;
    };
    BackdropRun run;
    auto steadyAfter = [&](const Frame& f) {
        run.Update(list(f), kW, kH, f.clear, f.place);
        return run.Steady();
    };
    // The expected results below are written out for three frames and would no longer fit another
    // value.
    static_assert(BackdropRun::kSteadyFrames == 3);
    const Frame still;
    EXPECT_EQ(steadyAfter(still), 0u);
    EXPECT_EQ(steadyAfter(still), 0u);
    EXPECT_EQ(steadyAfter(still), 2u) << "three frames alike";
    const uint64_t key = run.Key(2);
    EXPECT_EQ(steadyAfter(still), 2u);
    EXPECT_EQ(run.Key(2), key);

    // The board moving (sliding in): only the screen's background stays steady, until it stops.
    Frame moving = still;
    for (int i = 0; i < 5; ++i) {
        moving.boardY += 1;
        EXPECT_EQ(steadyAfter(moving), 1u) << i;
    }
    // The loop's last pass was the first frame with the board at 25; this is the second, and the
    // next one makes three.
    EXPECT_EQ(steadyAfter(moving), 1u);
    EXPECT_EQ(steadyAfter(moving), 2u);
    // The board is at rest again, but at 25 instead of 20, so the key must not return to its old
    // value.
    EXPECT_NE(run.Key(2), key);

    // Anything that changes the board's pixels changes its key; the clear and the place change both.
    struct Change {
        const char* what;
        Frame frame;
        size_t keptSteady;
    };
    // Every variant differs from the resting frame in one field, so a new key can be put down to
    // that field alone.
    Frame faded = moving, newer = moving, cleared = moving, placed = moving;
    faded.boardAlpha = 200;
    newer.version = 1;
    cleared.clear = Color{0, 0, 0.5f, 1};
    placed.place = 7;
    for (const Change& c : {Change{"the board's colour", faded, 1}, Change{"its texture's version", newer, 1},
                            Change{"the clear colour", cleared, 0}, Change{"the place in the window", placed, 0}}) {
        SCOPED_TRACE(c.what);
        // The case before leaves the run steady on its own changed frame. Three resting frames
        // bring it back, so that the key taken next belongs to the unchanged picture.
        for (int i = 0; i < 3; ++i) steadyAfter(moving);
        const uint64_t before = run.Key(2);
        EXPECT_EQ(steadyAfter(c.frame), c.keptSteady);
        EXPECT_NE(run.Key(2), before);
        EXPECT_EQ(steadyAfter(c.frame), c.keptSteady);
        EXPECT_EQ(steadyAfter(c.frame), 2u);
    }
}
