// The windowed game redraws only what changed between frames. Every frame it draws is compared,
// pixel for pixel, with the same frame drawn whole (PLUMORY_CHECK_REDRAW), through merges, a
// toast, the debug console opening and closing, the win popup opening and closing and the board
// moving on to the next level, with and without the composited backgrounds, once for each way of
// showing a frame.

#include "Scenario.h"

#include <cstdlib>
#include <regex>

#include "engine/core/Debug.h"

using namespace Scenario;

namespace {

struct RedrawCounts {
    long drawn = -1, inPart = -1, compared = -1, differ = -1;
};

RedrawCounts ReadCounts(const std::string& log) {
    static const std::regex line(R"(Redraw check: (\d+) frames drawn \((\d+) in part\), (\d+) compared, (\d+) differ)");
    std::smatch m;
    RedrawCounts c;
    if (std::regex_search(log, m, line))
        c = {std::stol(m[1]), std::stol(m[2]), std::stol(m[3]), std::stol(m[4])};
    return c;
}

// Sets an environment variable for the runs of one test.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value) : name(name) { ::setenv(name, value, 1); }
    ~ScopedEnv() { ::unsetenv(name); }
    const char* name;
};

}  // namespace

TEST_F(GameRun, WindowFramesDrawnInPartEqualWholeRedraws) {
    if (!Engine::IsDebugBuild()) GTEST_SKIP() << "spawn and option are debug-build commands";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (ctest's scenario_window runs it under Xvfb)";
    // The driver's way here (Xvfb: rectangles copied to the front), the plain swap, and three
    // buffers in turn whose ages say what to redraw (the way a driver with buffer age shows frames).
    for (const char* present : {"", "swap", "ring3"}) {
        SCOPED_TRACE(std::string("presentation: ") + (*present ? present : "the driver's best"));
        ScopedEnv check("PLUMORY_CHECK_REDRAW", "1");
        // Mesa's software driver draws simple textured quads through a faster 8-bit path when the
        // window has no depth buffer, and whether it takes it depends on how much of a tile a draw
        // covers: a rectangle drawn in part can then differ from the whole redraw by one level in a
        // few pixels. The same goes for the composited backgrounds: the driver rasterizes a 64 x 64
        // tile whose draws are all rectangles in 8 bits, so the backgrounds read back from tiles
        // that hold nothing else can differ by one level from the same backgrounds in a tile that
        // a label shares in the whole redraw. The check is of what is redrawn, so it runs on the
        // driver's exact path, its 8-bit rectangle rasterizer off too.
        ScopedEnv exact("LP_PERF", "no_linear,no_rast_linear");
        ScopedEnv how("PLUMORY_PRESENT", present);
        std::filesystem::remove_all(Data());
        const Result r = Scenario::Run(_base,
                                       "until Playing\n"
                                       "wait 1\n"  // the idle board: only the hand hint moves
                                       "spawn 2 -250 100\nspawn 2 -250 320\n"
                                       "spawn 4 200 100\nspawn 4 200 320\n"
                                       "drop 0\n"
                                       "wait 2\n"
                                       "dump\n"  // merged
                                       "host {\"action\":\"toast\",\"jsonData\":{\"msg\":\"提现失败，请稍后再试\"}}\n"
                                       "frames 10\n"
                                       "dump\n"  // the toast is up
                                       "wait 3\n"
                                       "key F1\nframes 5\nkey `\nframes 5\n"  // the console over it all, and gone
                                       "option DebugGameWin\n"
                                       "wait 1\n"
                                       "dump\n"  // the win popup is open
                                       "until Playing 20\n"
                                       "wait 1\n"
                                       "dump\n",  // the popup closed, the board moved on to the next level
                                       {"--seed", "7", "--now", "2026-12-23T10:00:00", "--screen", "1080x2340"},
                                       true);
        ASSERT_EQ(r.code, 0) << r.log;
        ASSERT_EQ(r.dumps.size(), 4u) << r.out;
        EXPECT_GT(r.dumps[0]["score"].get<long>(), 0) << "the spawned pairs merged: " << r.dumps[0].dump();
        EXPECT_EQ(r.dumps[1]["toasts"], Json::array({"提现失败，请稍后再试"})) << r.dumps[1].dump();
        EXPECT_EQ(r.dumps[2]["popups"], Json::array({"window_success"})) << r.dumps[2].dump();
        EXPECT_GT(r.dumps[3]["level"].get<int>(), r.dumps[2]["level"].get<int>());
        for (const auto& popup : r.dumps[3]["popups"]) EXPECT_NE(popup, "window_success");

        const RedrawCounts c = ReadCounts(r.log);
        ASSERT_GE(c.drawn, 0) << "no redraw summary in the log:\n" << r.log;
        EXPECT_EQ(c.differ, 0) << r.log;
        EXPECT_EQ(c.compared, c.drawn);
        if (std::string(present) == "swap") {
            // Nothing is known of a swapped-in back buffer: each frame that changes is drawn whole.
            EXPECT_EQ(c.inPart, 0);
        } else if (r.log.find("Window: each frame swaps, redrawing the whole screen") == std::string::npos) {
            EXPECT_GT(c.inPart, c.drawn / 2) << "most frames change only part of the screen";
        }
        EXPECT_GT(c.drawn, 60);
        // The loading screen's background was composited into a backdrop, dropped when the main
        // window came, and the main window's backgrounds (the screen's panel and the board)
        // composited in turn; the next level's board is the same picture, so that one stayed. The
        // frames compared above were drawn with each of them and in between.
        const size_t loading = r.log.find("Render: backdrop of 1 draws, ");
        ASSERT_NE(loading, std::string::npos) << r.log;
        const size_t dropped = r.log.find("Render: backdrop of 1 draws dropped", loading);
        ASSERT_NE(dropped, std::string::npos) << r.log;
        const size_t board = r.log.find("Render: backdrop of 2 draws, ", dropped);
        ASSERT_NE(board, std::string::npos) << r.log;
        EXPECT_EQ(r.log.find("Render: backdrop of 2 draws, ", board + 1), std::string::npos) << r.log;
        EXPECT_EQ(r.log.find("Render: no backdrop"), std::string::npos) << r.log;
    }
}
