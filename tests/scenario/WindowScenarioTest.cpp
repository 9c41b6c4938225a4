// The windowed game under a display (Xvfb in ctest): a screenshot of the board at play.

#include "Scenario.h"

#include <algorithm>

#include "engine/assets/ImageData.h"
#include "engine/core/Debug.h"

using namespace Scenario;

namespace {

// Width and height from a PNG's header chunk.
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, so the width is at byte 16 and the height at 20, and 24 bytes are needed. A file that
    // is absent reads as empty text and gives {0, 0}.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t at) {
        // The bytes are big-endian: 0, 0, 4, 56 give 4 * 256 + 56 = 1080. The cast to uint8_t
        // comes first because char may be signed, and a byte from 128 up would otherwise fill the
        // higher bits.
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    return {be(16), be(20)};
}

}  // namespace

TEST_F(GameRun, WindowScreenshotOfTheBoardHasThePhonesSize) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (ctest's scenario_window runs it under Xvfb)";
    const auto shot = _base / "board.png";
    // Calls Run directly because Play has no way to ask for a window.
    const Result r = Scenario::Run(_base, "until Playing\nscreenshot " + shot.string() + "\ndump\n",
                                   {"--seed", "7", "--screen", "1080x2340"}, true);
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.Last()["state"], "Playing");
    EXPECT_TRUE(r.Last()["sounds"].is_null() || r.Last()["sounds"].is_array());
    EXPECT_EQ(PngSize(ReadText(shot)), std::make_pair(1080u, 2340u));
}

TEST_F(GameRun, WindowScreenshotThatCannotBeWrittenFailsTheScript) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (ctest's scenario_window runs it under Xvfb)";
    const auto shot = _base / "no_such_folder" / "board.png";
    const Result r = Scenario::Run(_base, "frames 2\nscreenshot " + shot.string() + "\ndump\n", DefaultArgs(), true);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.log.find("plumory: script line 2: screenshot " + shot.string() + ": there is no folder '" +
                         shot.parent_path().string() + "'\n"),
              std::string::npos)
        << r.log;
    EXPECT_TRUE(r.dumps.empty());
    EXPECT_FALSE(std::filesystem::exists(shot));
}

namespace {

// The share of pixels in a rectangle (top-left origin) that are the debug console's dark panel.
double DarkShare(const Engine::ImageData& image, int x0, int y0, int x1, int y1) {
    int dark = 0, all = 0;
    // Every fourth pixel in both directions is enough for a share: 960 by 900 pixels take 240 *
    // 225 = 54000 samples. The rectangle is not clamped, so it must lie inside the image.
    for (int y = y0; y < y1; y += 4)
        for (int x = x0; x < x1; x += 4) {
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            // A pixel counts as dark when its brightest channel is below 60, so a strong blue such
            // as (20, 20, 200) does not.
            dark += std::max({p[0], p[1], p[2]}) < 60;
            ++all;
        }
    // An empty rectangle has no samples and gives 0 instead of a division by zero.
    return all ? static_cast<double>(dark) / all : 0;
}

}  // namespace

TEST_F(GameRun, WindowDebugConsoleOpensWithF1OnTheOptionsPageAndClosesWithTheBackquote) {
    if (!Engine::IsDebugBuild()) GTEST_SKIP() << "release builds have no debug console";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (ctest's scenario_window runs it under Xvfb)";
    const auto closed = _base / "closed.png", open = _base / "console.png", again = _base / "closed_again.png";
    // The drop is sent between the second picture and the backquote, so it reaches the game while
    // the console is still open.
    const Result r = Scenario::Run(_base,
                                   "until Playing\nwait 1\nscreenshot " + closed.string() + "\nkey F1\nscreenshot " +
                                       open.string() + "\ndrop 0\nkey `\nscreenshot " + again.string() + "\ndump\n",
                                   {"--seed", "7", "--screen", "1080x2340"}, true);
    ASSERT_EQ(r.code, 0) << r.log;
    const size_t opened = r.log.find("DebugConsole: open on the options page");
    ASSERT_NE(opened, std::string::npos) << r.log;
    // Searched from the opening line onward, so a close logged earlier would not count.
    EXPECT_NE(r.log.find("DebugConsole: closed", opened), std::string::npos) << r.log;
    std::shared_ptr<const Engine::ImageData> pictures[3];
    // The files are listed in the order the script took them, so pictures 0, 1 and 2 are before,
    // during and after the console.
    for (int i = 0; const auto& file : {closed, open, again}) {
        pictures[i] = Engine::ImageData::Decode(ReadText(file));
        ASSERT_TRUE(pictures[i]) << file;
        ASSERT_EQ(pictures[i]->width, 1080);
        ASSERT_EQ(pictures[i]->height, 2340);
        ++i;
    }
    // The console's panel covers the upper half of the screen while it is open, and only then.
    EXPECT_LT(DarkShare(*pictures[0], 60, 300, 1020, 1200), 0.1);
    EXPECT_GT(DarkShare(*pictures[1], 60, 300, 1020, 1200), 0.5);
    EXPECT_LT(DarkShare(*pictures[2], 60, 300, 1020, 1200), 0.1);
    // Beside it the board stays the game's, and plays on: the drop went while it was open.
    EXPECT_LT(DarkShare(*pictures[1], 60, 1500, 1020, 2000), 0.1);
    ASSERT_FALSE(r.dumps.empty());
    EXPECT_EQ(r.Last()["state"], "Playing");
    // Board leaves out the waiting ball if it is not simulated, so a ball here means the drop took
    // effect.
    EXPECT_FALSE(Board(r.Last()).empty()) << r.Last().dump();
}
