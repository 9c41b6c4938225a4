/*
 * Plays tweens and sequences over simulated frames and checks values, callbacks and lifetimes at
 * chosen moments. A tween is built first and then advanced by the runtime, so the position in time
 * is the sum of the frames run since. Most expected numbers follow from a linear ease, set so that
 * elapsed time divided by duration gives the progress directly. Variables captured by reference
 * must outlive the tweens that read and write them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TweenShortcuts.h"

using namespace Engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

TEST(Ease, KeyPoints) {
    // Walks the enum by number, so it relies on the values being contiguous from zero with
    // InOutBounce last; an ease added after that would go unchecked.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto e = static_cast<Ease>(i);
        EXPECT_NEAR(EaseValue(e, 0), 0, 1e-6) << EaseName(e);
        EXPECT_NEAR(EaseValue(e, 1), 1, 1e-6) << EaseName(e);
        EXPECT_EQ(ParseEase(EaseName(e)), e);
    }
    // An unknown name gives an empty result rather than some default ease.
    EXPECT_FALSE(ParseEase("OutWobble"));
    EXPECT_NEAR(EaseValue(Ease::Linear, 0.25f), 0.25f, 1e-6);
    EXPECT_NEAR(EaseValue(Ease::InOutSine, 0.5f), 0.5f, 1e-6);
    // The out eases at half time are 1 - 0.5^n: 0.75 for the square, 0.875 for the cube and
    // 0.96875 for the fifth power.
    EXPECT_NEAR(EaseValue(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
    EXPECT_NEAR(EaseValue(Ease::OutCubic, 0.5f), 0.875f, 1e-6);
    EXPECT_NEAR(EaseValue(Ease::OutQuint, 0.5f), 0.96875f, 1e-6);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f) << "overshoots";
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1.0f) << "overshoots";
    EXPECT_NEAR(EaseValue(Ease::OutBounce, 1 / 2.75f), 1.0f, 1e-5) << "first landing";
}

TEST(Tween, ReachesItsEndValueExactly) {
    Runtime rt;
    float value = 0;
    bool completed = false, killed = false;
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 0.5f)
        .OnComplete([&] { completed = true; })
        .OnKill([&] { killed = true; });
    // Made between frames, it moves from the next frame on: 30 frames of 1/60 s finish it.
    rt.RunFrames(29);
    EXPECT_FALSE(completed);
    // A linear ease would be at about 9.67 after 29 of 30 frames, so this also pins the default to
    // one that slows down towards its end.
    EXPECT_GT(value, 9.9f);
    rt.Frame(kFrame);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(killed);
    // Exact equality on purpose: the last step must set the end value itself, not a sum that is
    // close to it.
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(Tween, DelayRelativeAndStartValueTakenWhenItStarts) {
    Runtime rt;
    Node* n = Node::Create("n");
    DOLocalMoveX(n, 50, 0.2f).SetDelay(0.3f).SetRelative().SetEase(Ease::Linear);
    rt.RunFor(0.2);
    n->SetLocalPosition({100, 0, 0});  // moved before the delay ends: the tween starts from here
    rt.RunFor(0.2);
    // At 0.4 s the tween is 0.1 s past its delay and half done: 100 + 50 / 2 = 125. Had the start
    // been taken at creation, it would be 25.
    EXPECT_NEAR(n->LocalPosition().x, 125, 0.5);
    rt.RunFor(0.2);
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 150);
}

TEST(Tween, YoyoLoopsGoBackAndForth) {
    Runtime rt;
    float v = 0;
    int steps = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Yoyo)
        .OnStepComplete([&] { ++steps; });
    rt.RunFor(0.5);
    EXPECT_NEAR(v, 0.5f, 1e-3);
    rt.RunFor(1.0);  // 1.5 s: half-way back
    EXPECT_NEAR(v, 0.5f, 1e-3);
    rt.RunFor(0.25);  // 1.75 s: going down
    EXPECT_NEAR(v, 0.25f, 1e-3);
    rt.RunFor(1.25);  // 3 s: the third loop ends at the end value
    EXPECT_FLOAT_EQ(v, 1.0f);
    // The step callback counts single passes, up, down and up, not round trips.
    EXPECT_EQ(steps, 3);
}

TEST(Tween, RestartLoopsForEver) {
    Runtime rt;
    float v = 0;
    auto t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
    rt.RunFor(10.25);
    // Ten passes are over and the eleventh is a quarter done.
    EXPECT_NEAR(v, 0.25f, 1e-3);
    EXPECT_TRUE(t.IsPlaying());
}

TEST(Tween, KillWithAndWithoutComplete) {
    Runtime rt;
    Node* n = Node::Create("n");
    bool completed = false;
    DOScale(n, 3.0f, 1.0f).OnComplete([&] { completed = true; });
    DOLocalMove(n, {10, 10, 0}, 1.0f);
    rt.RunFor(0.5);
    // Killing by node finds both tweens, though they change different properties, and completing
    // them sets the end values and runs the callback.
    EXPECT_EQ(Tweens::Kill(n, true), 2);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(n->LocalScale().x, 3.0f);
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 10.0f);

    completed = false;
    DOScale(n, 1.0f, 1.0f).OnComplete([&] { completed = true; });
    rt.RunFor(0.5);
    const float midway = n->LocalScale().x;
    EXPECT_EQ(Tweens::Kill(n), 1);
    rt.RunFor(1.0);
    EXPECT_FALSE(completed);
    // Without completion the value stays where the kill caught it, even after the tween would have
    // finished.
    EXPECT_FLOAT_EQ(n->LocalScale().x, midway);
}

TEST(Tween, DiesWithItsTargetNode) {
    Runtime rt;
    Node* n = Node::Create("n");
    bool completed = false;
    auto t = DOLocalMoveY(n, 100, 1.0f).OnComplete([&] { completed = true; });
    rt.RunFor(0.2);
    // The tween is not killed by hand; losing its target must end it without reporting completion.
    n->Destroy();
    rt.RunFor(1.0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(Tween, RotateModes) {
    Runtime rt;
    Node* fast = Node::Create("fast");
    Node* beyond = Node::Create("beyond");
    fast->SetLocalRotation(350);
    DORotate(fast, 10, 0.5f);                                // the short way: +20 degrees
    DORotate(beyond, 720, 0.5f, RotateMode::FastBeyond360);  // two full turns
    rt.RunFor(0.5);
    // The angle is kept unwrapped: 350 + 20 gives 370, not 10.
    EXPECT_FLOAT_EQ(fast->LocalRotation(), 370);
    EXPECT_FLOAT_EQ(beyond->LocalRotation(), 720);
}

TEST(Tween, JumpArcsAndLands) {
    Runtime rt;
    Node* n = Node::Create("n");
    float highest = 0;
    DOLocalJump(n, {0, 0, 0}, 60, 1, 0.2f).SetEase(Ease::Linear).OnUpdate([&] {
        highest = std::max(highest, n->LocalPosition().y);
    });
    rt.RunFor(0.2);
    // The jump lasts 12 frames, so the sixth falls on the top of the arc and the highest y seen is
    // close to 60.
    EXPECT_NEAR(highest, 60, 1.0f);
    EXPECT_EQ(n->LocalPosition(), Vec3(0, 0, 0));
}

TEST(Sequence, TimingOfAppendJoinInsertIntervalsAndCallbacks) {
    Runtime rt;
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    std::vector<std::pair<std::string, double>> events;
    auto note = [&](const char* what) { events.emplace_back(what, Time::ScaledTime()); };
    auto seq = Tweens::NewSequence();
    seq.Append(DOLocalMoveX(a, 100, 0.5f).SetEase(Ease::Linear).OnComplete([&] { note("a done"); }))
        .Join(DOLocalMoveX(b, 100, 0.25f).SetEase(Ease::Linear).OnComplete([&] { note("b done"); }))
        .AppendInterval(0.25f)
        .AppendCallback([&] { note("callback"); })
        .Insert(0.1f, Tweens::Interval(0.1f).OnComplete([&] { note("inserted"); }))
        .OnComplete([&] { note("sequence done"); });
    // The 0.5 s move plus the 0.25 s interval. The joined tween starts along with the move and the
    // inserted one ends at 0.2 s, so neither makes the sequence longer.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.75f);
    const double t0 = Time::ScaledTime();
    rt.RunFor(0.25);
    EXPECT_NEAR(a->LocalPosition().x, 50, 0.5);
    EXPECT_FLOAT_EQ(b->LocalPosition().x, 100);
    rt.RunFor(0.6);

    ASSERT_EQ(events.size(), 5u);
    const std::vector<std::pair<std::string, double>> expected = {
        {"inserted", 0.2}, {"b done", 0.25}, {"a done", 0.5}, {"callback", 0.75}, {"sequence done", 0.75}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].first, expected[i].first);
        // Half a frame of tolerance ties each event to a single frame: 0.2 s is frame 12 and 0.75
        // s is frame 45.
        EXPECT_NEAR(events[i].second - t0, expected[i].second, kFrame / 2 + 1e-6) << expected[i].first;
    }
}

TEST(Sequence, YoyoPlaysBackwardsAndKillCompletes) {
    Runtime rt;
    Node* n = Node::Create("n");
    auto seq = Tweens::NewSequence();
    seq.Append(DOLocalMoveX(n, 100, 0.5f).SetEase(Ease::Linear))
        .Append(DOLocalMoveY(n, 100, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    rt.RunFor(1.0);
    EXPECT_EQ(n->LocalPosition(), Vec3(100, 100, 0));
    rt.RunFor(0.25);  // coming back: y first
    EXPECT_NEAR(n->LocalPosition().y, 50, 0.5);
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 100);
    // Now 1.75 s in, with 0.25 s left of the way back: y has returned fully and x is half-way.
    rt.RunFor(0.5);
    EXPECT_NEAR(n->LocalPosition().x, 50, 0.5);
    EXPECT_FLOAT_EQ(n->LocalPosition().y, 0);
    // Completing goes to the end of the last loop, not of the current direction's tween, and an
    // even number of yoyo loops ends at the start.
    seq.Kill(true);
    EXPECT_EQ(n->LocalPosition(), Vec3(0, 0, 0)) << "two yoyo loops end where they began";
    EXPECT_FALSE(seq.IsActive());
}

TEST(Sequence, NestedTweenOfADestroyedNodeIsSkipped) {
    Runtime rt;
    Node* gone = Node::Create("gone");
    Node* stays = Node::Create("stays");
    auto seq = Tweens::NewSequence();
    seq.Append(DOLocalMoveX(gone, 10, 0.5f)).Join(DOLocalMoveX(stays, 10, 0.5f));
    // The node goes before its tween has moved, and the joined tween must still run to its end.
    gone->Destroy();
    rt.RunFor(1.0);
    EXPECT_FLOAT_EQ(stays->LocalPosition().x, 10);
}

TEST(Tween, UnscaledTweensIgnoreTheTimeScale) {
    Runtime rt;
    float scaled = 0, unscaled = 0;
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f);
    Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.5f).SetUpdate(true);
    Time::SetTimeScale(0);
    rt.RunFor(0.6);
    // Real time passed the duration, but with no scaled time the setter has nothing to change the
    // value by.
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST(Tween, CurveEase) {
    Runtime rt;
    float v = 0;
    // Up to 2 at half time, back to 1 at the end.
    AnimationCurve curve({{0, 0, 4, 4}, {0.5f, 2, 0, 0}, {1, 1, -2, -2}});
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f).SetEase(curve);
    rt.RunFor(0.5);
    // The curve's 2 is not clamped to 1: ten times 2 puts the value at 20, beyond its target,
    // before it comes back to 10.
    EXPECT_NEAR(v, 20, 0.05);
    rt.RunFor(0.5);
    EXPECT_FLOAT_EQ(v, 10);
}

TEST(Sequence, OneLongFrameKeepsCallbacksAndTweensInTimeOrder) {
    // Moves and jumps in turn, as a rolling number does: the jumps are callbacks between moves.
    struct Case {
        const char* name;
        std::vector<double> frames;
    };
    // The sequence lasts 0.5 s with jumps at 0.25 s and 0.4 s. The third case goes from about
    // 0.317 s to 0.717 s, over the second jump and the end. The fourth reaches about 0.277 s, just
    // past the first jump, and continues from there.
    const std::vector<Case> cases = {
        {"small steps", std::vector<double>(40, kFrame)},
        {"the whole sequence in one frame", {kFrame, 1.0}},
        {"a frame across the last jump and the end", {kFrame, 0.3, 0.4}},
        {"a frame from a jump into the next move", {kFrame, 0.26, 0.05, 0.5}},
    };
    for (const Case& c : cases) {
        Runtime rt;
        Node* n = Node::Create("n");
        // Records x when the last move starts. A value of -10 would mean the move began before the
        // jump to 10, and two entries that it started twice.
        std::vector<float> startsOfLastMove;
        auto seq = Tweens::NewSequence();
        seq.Append(DOLocalMoveX(n, 10, 0.1f))
            .Append(DOLocalMoveX(n, -10, 0.15f))
            .AppendCallback([n] { n->SetLocalPosition({10, 0, 0}); })
            .Append(DOLocalMoveX(n, -10, 0.15f))
            .AppendCallback([n] { n->SetLocalPosition({10, 0, 0}); })
            .Append(DOLocalMoveX(n, 0, 0.1f).OnStart([&] { startsOfLastMove.push_back(n->LocalPosition().x); }));
        for (double dt : c.frames) rt.Frame(dt);
        EXPECT_FALSE(seq.IsActive()) << c.name;
        EXPECT_FLOAT_EQ(n->LocalPosition().x, 0) << c.name << ": the last move ends the sequence";
        EXPECT_EQ(startsOfLastMove, std::vector<float>{10}) << c.name << ": it starts from the last jump";
    }
}
