/*
 * Follows touches from the events fed in to the phases a game sees in each frame. Events come from
 * a script, from direct FeedTouch calls or from a polled source, and running a frame turns them
 * into the current touch list. A finger begins, then moves or rests, then ends or is cancelled;
 * that last phase shows for one frame before the touch is gone. Input is reached through static
 * calls, so each test constructs a Runtime before feeding it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/input/ScriptedTouches.h"

using namespace Engine;

namespace {

// Writes the list as finger id plus phase letter, such as "0B 1S", or "-" when there are no
// touches. The letters are looked up by the numeric value of TouchPhase, so they must stay in the
// enum's order.
std::string Phases() {
    std::string out;
    for (const Touch& t : Input::Touches()) {
        static const char* names[] = {"B", "M", "S", "E", "C"};
        out += std::to_string(t.fingerId) + names[static_cast<int>(t.phase)] + " ";
    }
    return out.empty() ? "-" : out.substr(0, out.size() - 1);
}

// The frame runs before the phases are read, so entry 0 is what the first frame shows.
std::vector<std::string> PhasesOver(Runtime& runtime, int frames) {
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
        runtime.Frame(1.0 / 60.0);
        seen.push_back(Phases());
    }
    return seen;
}

}  // namespace

TEST(TouchTest, ScriptedTouchesGoThroughEveryPhaseOneFrameAtATime) {
    Runtime runtime;
    ScriptedTouches script;
    // Wait(1) puts the move in the second frame and Wait(2) the lift in the fourth, which leaves
    // the third with nothing new: "0S".
    script.Down(0, {100, 200}).Wait(1).Move(0, {150, 260}).Wait(2).Up(0, {160, 260});
    Input::Play(std::move(script));
    EXPECT_EQ(PhasesOver(runtime, 6), (std::vector<std::string>{"0B", "0M", "0S", "0E", "-", "-"}));
}

TEST(TouchTest, PositionsAndDeltasInScreenPixels) {
    Runtime runtime;
    Input::Play(std::move(ScriptedTouches().Down(3, {100, 200}).Wait(1).Move(3, {130, 180}).Move(3, {150, 260})));
    runtime.Frame(1.0 / 60.0);
    runtime.Frame(1.0 / 60.0);
    ASSERT_EQ(Input::TouchCount(), 1);
    const Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Moved);  // two moves in one frame are one
    EXPECT_EQ(t.position, (Vec2{150, 260}));
    // The delta runs from the last frame's position, not from the first of the two moves: 150 -
    // 100 = 50 and 260 - 200 = 60.
    EXPECT_EQ(t.deltaPosition, (Vec2{50, 60}));
    EXPECT_EQ(t.startPosition, (Vec2{100, 200}));
    EXPECT_EQ(Input::PointerPosition(), (Vec2{150, 260}));
}

TEST(TouchTest, APressAndLiftInOneFrameShowBeganThenEnded) {
    Runtime runtime;
    Input::FeedTouch(0, PointerAction::Down, {10, 10});
    Input::FeedTouch(0, PointerAction::Move, {20, 10});
    Input::FeedTouch(0, PointerAction::Up, {30, 10});
    Input::FeedTouch(1, PointerAction::Down, {500, 500});
    // Finger 0's press must be seen for a frame of its own, so its move and lift wait. Finger 1 is
    // not held up by that and begins in the same frame.
    EXPECT_EQ(PhasesOver(runtime, 1), (std::vector<std::string>{"0B 1B"}));
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{10, 10}));
    // The move and the lift that waited come together: the touch ends where it was lifted.
    EXPECT_EQ(PhasesOver(runtime, 1), (std::vector<std::string>{"0E 1S"}));
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{30, 10}));
    EXPECT_EQ(PhasesOver(runtime, 1), (std::vector<std::string>{"1S"}));
}

TEST(TouchTest, ACancelledTouchAndEventsForUnknownPointers) {
    Runtime runtime;
    Input::FeedTouch(7, PointerAction::Move, {1, 1});  // hovering: no touch
    Input::FeedTouch(8, PointerAction::Up, {1, 1});
    Input::Play(std::move(ScriptedTouches().Down(2, {5, 5}).Wait(1).Cancel(2)));
    EXPECT_EQ(PhasesOver(runtime, 3), (std::vector<std::string>{"2B", "2C", "-"}));
    LogCapture log;
    // A bad index is reported as an error and yields a touch with finger id 0, so callers cannot
    // tell it from a real finger 0 by the id.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "there are 0 touches"));
}

TEST(TouchTest, SourcesArePolledEveryFrameThroughTheSamePath) {
    struct Window : InputSource {
        int frame = 0;
        void Poll() override {
            if (frame == 0) Input::FeedTouch(0, PointerAction::Down, {1, 2});
            if (frame == 2) Input::FeedTouch(0, PointerAction::Up, {1, 2});
            ++frame;
        }
    } window;
    Runtime runtime;
    Input::AddSource(&window);
    // The press fed by the first Poll already shows in the first frame, so sources are polled
    // before that frame's touches are worked out.
    EXPECT_EQ(PhasesOver(runtime, 4), (std::vector<std::string>{"0B", "0S", "0E", "-"}));
    // Input was given a pointer to a local object, so the source is taken out before window goes
    // out of scope.
    Input::RemoveSource(&window);
}

TEST(TouchTest, EveryRuntimeStartsWithoutTouches) {
    {
        // This Runtime ends with its finger still down; the next one must not inherit that touch.
        Runtime runtime;
        Input::FeedTouch(0, PointerAction::Down, {1, 1});
        runtime.Frame(1.0 / 60.0);
        EXPECT_EQ(Input::TouchCount(), 1);
    }
    Runtime runtime;
    runtime.Frame(1.0 / 60.0);
    EXPECT_EQ(Input::TouchCount(), 0);
}
