/*
 * Drives coroutine routines, delays and fixed steps one simulated frame at a time and checks on
 * which frame they resume. A routine runs at once up to its first wait when it is started; after
 * that it moves on only while the runtime runs frames, so the tests alternate between advancing
 * frames and looking at logs or counters. Those logs and counters are locals that the coroutines
 * write through pointers, and they have to live as long as the routines do. Stopping, destroying
 * the host and throwing are the ways a routine here ends early.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Takes pointers because a coroutine outlives the call that made it: the parameters are copied
// into its frame, while the results must land in the caller's variables. They keep their starting
// values if the wait never ends.
Routine WaitThen(double seconds, int64_t* resumedOnFrame, double* resumedAt) {
    co_await WaitForSeconds(seconds);
    *resumedOnFrame = Time::FrameCount();
    *resumedAt = Time::ScaledTime();
}

// Adds one entry per resumption, so the length of the log tells how far the routine got: 1 after
// the start, 2 after one frame, 3 after two.
Routine Steps(std::vector<std::string>* log) {
    log->push_back("first");
    co_await NextFrame();
    log->push_back("second");
    co_await NextFrame();
    log->push_back("third");
}

}  // namespace

TEST(Routine, FirstStepRunsSynchronously) {
    Runtime rt;
    std::vector<std::string> log;
    auto handle = StartRoutine(Node::Create("host"), Steps(&log));
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    rt.Frame(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    rt.Frame(kFrame);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(log.size(), 3u);
}

TEST(Routine, WaitResumesOnTheFirstFrameAtOrAfterItsTime) {
    struct Case {
        double frame;
        double wait;
        int64_t expectedFrame;
    };
    // 0.3 s at 60 fps is exactly 18 frames; at 0.1 s frames it is 3; a 0.25 s wait at 0.1 s frames needs 3.
    for (const Case& c : {Case{kFrame, 0.3, 18}, Case{0.1, 0.3, 3}, Case{0.1, 0.25, 3}, Case{kFrame, 0.0, 1}}) {
        Runtime rt;
        // Minus one is no valid frame, so a wait that never resumes fails the comparison instead
        // of passing by chance.
        int64_t frame = -1;
        double at = -1;
        StartRoutine(Node::Create("host"), WaitThen(c.wait, &frame, &at));
        rt.RunFrames(40, c.frame);
        EXPECT_EQ(frame, c.expectedFrame) << "wait " << c.wait << " at frames of " << c.frame;
        // The small margin allows for rounding in a clock built up by adding frame times, such as
        // eighteen times 1/60 against 0.3.
        EXPECT_GE(at + 1e-6, c.wait);
    }
}

TEST(Routine, TimeScaleZeroFreezesScaledWaitsOnly) {
    Runtime rt;
    bool scaledDone = false, realDone = false;
    auto scaled = [](bool* done) -> Routine {
        co_await WaitForSeconds(0.5);
        *done = true;
    };
    auto real = [](bool* done) -> Routine {
        co_await WaitForSecondsRealtime(0.5);
        *done = true;
    };
    Node* host = Node::Create("host");
    StartRoutine(host, scaled(&scaledDone));
    StartRoutine(host, real(&realDone));
    Time::SetTimeScale(0);
    // A full second of real time passes while scaled time stands still, so the realtime wait of
    // 0.5 s ends and the scaled one makes no progress.
    rt.RunFor(1.0);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);
    Time::SetTimeScale(1);
    // The scaled wait still has its whole 0.5 s to go, which 0.6 s at normal speed covers.
    rt.RunFor(0.6);
    EXPECT_TRUE(scaledDone);
}

TEST(Routine, DestroyingTheHostStopsItsRoutines) {
    Runtime rt;
    std::vector<std::string> log;
    Node* host = Node::Create("host");
    Node* other = Node::Create("other");
    auto h1 = StartRoutine(host, Steps(&log));
    std::vector<std::string> otherLog;
    StartRoutine(other, Steps(&otherLog));
    // Destruction is deferred: the first frame still resumes the routine and logs "second", then
    // the host goes, so "third" never comes. The other host's routine finishes in the second
    // frame, which leaves the count at zero.
    host->Destroy();
    rt.Frame(kFrame);  // the host is freed at the end of this frame; its routine still ran once
    rt.Frame(kFrame);
    rt.Frame(kFrame);
    EXPECT_FALSE(h1.IsRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(otherLog.size(), 3u);
    EXPECT_EQ(rt.Routines().Count(), 0u);
}

TEST(Routine, StopByHandleAndStopAll) {
    Runtime rt;
    std::vector<std::string> a, b, c;
    Node* host = Node::Create("host");
    auto ha = StartRoutine(host, Steps(&a));
    StartRoutine(host, Steps(&b));
    auto hc = StartRoutine(nullptr, Steps(&c));
    StopRoutine(ha);
    EXPECT_FALSE(ha.IsRunning());
    // Stopping a routine through its handle leaves its sibling on the same host running: a stays
    // at one entry while b gets its second.
    rt.Frame(kFrame);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 2u);
    StopAllRoutines(host);
    rt.RunFrames(3);
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(c.size(), 3u) << "a routine without a host is not touched";
    EXPECT_FALSE(hc.IsRunning());
}

TEST(Routine, AwaitingAnotherRoutine) {
    Runtime rt;
    std::vector<std::string> log;
    auto child = [](std::vector<std::string>* log) -> Routine {
        log->push_back("child start");
        co_await WaitForSeconds(0.1);
        log->push_back("child end");
    };
    // Finishes without suspending, so the parent goes straight on to the next await in the same
    // call. That is why "child start" is already logged when StartRoutine returns.
    auto instant = [](std::vector<std::string>* log) -> Routine {
        log->push_back("instant");
        co_return;
    };
    // The closure captures the other two lambdas by reference, and a coroutine reaches its
    // captures through the closure object rather than a copy. The closure must therefore outlive
    // the routine, which is why it is a named local and not a temporary.
    auto parent = [&](std::vector<std::string>* log) -> Routine {
        log->push_back("parent start");
        co_await instant(log);
        co_await child(log);
        log->push_back("parent end");
    };
    Node* host = Node::Create("host");
    auto handle = StartRoutine(host, parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "instant", "child start"}));
    rt.RunFor(0.2);
    EXPECT_EQ(log.back(), "parent end");
    EXPECT_FALSE(handle.IsRunning());

    // Stopping the parent stops the child it waits on.
    log.clear();
    handle = StartRoutine(host, parent(&log));
    handle.Stop();
    // Twice the child's wait of 0.1 s goes by, so a child still running would have logged "child
    // end".
    rt.RunFor(0.2);
    EXPECT_EQ(log.back(), "child start");
}

TEST(Routine, AnExceptionEndsOnlyThatRoutine) {
    Runtime rt;
    LogCapture capture;
    auto thrower = []() -> Routine {
        // Waiting first moves the throw out of StartRoutine and into a frame, where the runtime
        // has to catch it and keep the other routine going.
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    std::vector<std::string> log;
    Node* host = Node::Create("host");
    auto h = StartRoutine(host, thrower());
    StartRoutine(host, Steps(&log));
    rt.RunFrames(3);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(log.size(), 3u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
}

TEST(Delay, ZeroMeansTheNextFrame) {
    Runtime rt;
    int calls = 0;
    Node* host = Node::Create("host");
    Delay(host, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    rt.Frame(kFrame);
    EXPECT_EQ(calls, 1);

    Delay(host, 0.5, [&] { ++calls; });
    // Half a second is 30 frames of 1/60 s, so the call is due on the thirtieth and not yet after
    // 29.
    rt.RunFrames(29);
    EXPECT_EQ(calls, 1);
    rt.Frame(kFrame);
    EXPECT_EQ(calls, 2);
}

TEST(Time, FixedStepsFollowScaledTime) {
    Runtime rt;
    int steps = 0;
    rt.AddHook(FramePhase::FixedStep, [&] { ++steps; });
    rt.RunFrames(60, kFrame);
    EXPECT_EQ(steps, 60);
    rt.RunFrames(2, 0.5);  // a long stall is capped, not caught up
    EXPECT_EQ(steps, 60 + 2 * Time::kMaxFixedStepsPerFrame);
    Time::SetTimeScale(0.5);
    steps = 0;
    // Sixty frames at half speed are 0.5 s of scaled time, hence 30 steps. An exact 30 also shows
    // that the time cut off by the cap was dropped and not carried over.
    rt.RunFrames(60, kFrame);
    EXPECT_EQ(steps, 30);
    EXPECT_EQ(Time::FrameCount(), 122);
}

TEST(Routine, WaitUntilChecksOncePerFrameAndKeepsWhatItCaptured) {
    Runtime rt;
    auto flag = std::make_shared<bool>(false);
    int checks = 0;
    bool done = false;
    auto waiter = [](std::shared_ptr<bool> f, int* checks, bool* done) -> Routine {
        // Held in a local of the coroutine, the condition and its copy of the shared pointer
        // survive the suspension and can still be read after it.
        WaitUntil set([f, checks] {
            ++*checks;
            return *f;
        });
        co_await set;
        *done = *f;  // what the condition captured is still alive
    };
    StartRoutine(Node::Create("host"), waiter(flag, &checks, &done));
    rt.RunFrames(3);
    EXPECT_FALSE(done);
    *flag = true;
    rt.Frame(1.0 / 60);
    EXPECT_TRUE(done);
    // One check at the await, three in the frames with the flag down and one in the frame that
    // finds it up make five.
    EXPECT_EQ(checks, 5) << "once when awaited, then once per frame";
}
