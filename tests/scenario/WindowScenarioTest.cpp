// The windowed game under a display (Xvfb in ctest): a screenshot of the board at play.

#include "Scenario.h"

using namespace Scenario;

namespace {

// Width and height from a PNG's header chunk.
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    return {be(16), be(20)};
}

}  // namespace

TEST_F(GameRun, WindowScreenshotOfTheBoardHasThePhonesSize) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (ctest's scenario_window runs it under Xvfb)";
    const auto shot = _base / "board.png";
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
