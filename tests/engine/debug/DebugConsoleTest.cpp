// The debug console's log page and its input: the last lines kept, the text filter, who gets a
// pointer while the console is up, and the three-finger tap that toggles it.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/debug/DebugConsoleInput.h"
#include "engine/debug/DebugLogBuffer.h"

#if defined(PLUMORY_DEBUG_BUILD)

using Engine::DebugConsoleInput;
using Engine::DebugLogBuffer;
using Engine::LogLevel;

// Lines logged before Attach or after Detach must not reach the buffer. With room for 3, the four
// warnings push out "one", so index 0 holds "two" and index 2 holds "four".
TEST(DebugLog, KeepsTheLastLinesOfTheEngineLogWhileAttached) {
    DebugLogBuffer log(3);
    Engine::Log::Info("before");
    log.Attach();
    {
        Engine::LogCapture quiet;
        for (const char* line : {"one", "two", "three", "four"}) Engine::Log::Warning(line);
    }
    log.Detach();
    Engine::Log::Info("after");
    const auto lines = log.Lines();
    // An ASSERT, because the checks below index up to 2 and would read past the end of a shorter
    // list.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "two");
    EXPECT_EQ(lines[2].text, "four");
    EXPECT_EQ(lines[2].level, LogLevel::Warning);
    // Numbers count the lines added, not the slots kept, so the third slot carries 4 once "one"
    // has been dropped.
    EXPECT_EQ(lines[2].number, 4u);
    EXPECT_EQ(log.LastNumber(), 4u);
}

TEST(DebugLog, TheFilterMatchesTheTextWithoutItsColourTagsIgnoringCase) {
    DebugLogBuffer log;
    log.Add(LogLevel::Info, "[Vendor] <color=orange>商业化开关关闭, 停止业务逻辑. </color>");
    log.Add(LogLevel::Info, "引导开关: <color=#88ff00>ON</color>");
    log.Add(LogLevel::Error, "GameController: NO ball");
    struct Case {
        const char* filter;
        size_t count;
    } cases[] = {{"", 3}, {"vendor", 1}, {"开关", 2}, {"color", 0}, {"88ff00", 0}, {"no BALL", 1}, {"ON", 2}};
    // "color" and "88ff00" occur only inside tags, so they find nothing. "ON" finds two lines
    // because case is ignored: the coloured ON, and the "on" within "GameController".
    for (const Case& c : cases) EXPECT_EQ(log.Lines(c.filter).size(), c.count) << "'" << c.filter << "'";
    log.Clear();
    EXPECT_EQ(log.Size(), 0u);
}

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        input.SetOpen(true);
        input.SetWindows({{20, 150, 1040, 1100}});
    }
    DebugConsoleInput input;
    const Engine::Vec2 inside{500, 600}, outside{500, 1800};
};

}  // namespace

TEST_F(Input, APressOnTheConsoleStaysWithItUntilItLifts) {
    EXPECT_TRUE(input.PointerDown(0, inside, 0));
    EXPECT_TRUE(input.Pressed());
    // Dragged off the window (a slider pulled too far), the pointer is still the console's.
    EXPECT_TRUE(input.PointerMove(0, outside));
    EXPECT_TRUE(input.PointerUp(0, outside, 0.1));
    EXPECT_FALSE(input.Pressed());
    EXPECT_FALSE(input.PointerMove(0, outside)) << "a hovering mouse is not taken";
}

// Who owns a pointer is settled per pointer id when it goes down, so finger 1 stays with the game
// through its move and lift while finger 2 belongs to the console.
TEST_F(Input, ThePlayerPlaysBesideTheConsole) {
    EXPECT_FALSE(input.PointerDown(1, outside, 0)) << "a finger on the board goes to the game";
    // A second finger on the console while the first plays.
    EXPECT_TRUE(input.PointerDown(2, inside, 0.05));
    EXPECT_FALSE(input.PointerMove(1, {520, 1800}));
    EXPECT_FALSE(input.PointerUp(1, {520, 1800}, 0.2));
    EXPECT_TRUE(input.PointerUp(2, inside, 0.2));
}

// SetUp has already placed a window under this point, so being closed must be enough to refuse the
// press.
TEST_F(Input, AClosedConsoleTakesNothing) {
    input.SetOpen(false);
    EXPECT_FALSE(input.PointerDown(0, inside, 0));
    EXPECT_FALSE(input.PointerUp(0, inside, 0.1));
}

TEST_F(Input, AQuickTapWithThreeFingersToggles) {
    struct Case {
        const char* what;
        int fingers;
        double lift;    // seconds after the first finger
        float wander;   // pixels each finger moves
        bool toggles;
    } cases[] = {
        {"three fingers tapped", 3, 0.3, 0, true},
        {"three fingers with a little jitter", 3, 0.3, 20, true},
        {"two fingers", 2, 0.3, 0, false},
        {"four fingers", 4, 0.3, 0, false},
        {"three fingers held", 3, 1.5, 0, false},
        {"three fingers swiping", 3, 0.3, 200, false},
    };
    input.SetOpen(false);
    // One input object serves all the cases, so a finger left down or a toggle left untaken would
    // spoil the next case.
    for (const Case& c : cases) {
        for (int f = 1; f <= c.fingers; ++f) input.PointerDown(f, {100.0f * f, 1500}, 0.01 * f);
        for (int f = 1; f <= c.fingers; ++f) input.PointerMove(f, {100.0f * f + c.wander, 1500});
        // With four fingers the first lift leaves three down, and that must not pass for a
        // three-finger tap.
        for (int f = 1; f <= c.fingers; ++f) input.PointerUp(f, {100.0f * f + c.wander, 1500}, c.lift);
        EXPECT_EQ(input.TakeToggle(), c.toggles) << c.what;
        // Taking a toggle also clears it, so a second call has nothing to report.
        EXPECT_FALSE(input.TakeToggle()) << c.what << ": once";
    }
}

#endif
