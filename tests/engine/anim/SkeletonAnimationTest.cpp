/*
 * Plays small animation clips written as JSON on a node and checks the node's scale, rotation and
 * sprite, the events and the completion callbacks. An entry is started on a numbered track, frames
 * advance its time, and the sampled values are applied to the node. Several tests rely on one
 * timing rule: the first frame after an entry starts samples it at time 0, so only later frames
 * move it on. Others change tracks from inside callbacks, during a completion or while values are
 * being applied.
 */
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

using namespace Engine;

namespace {

class SkeletonAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        node = Node::Create("tx_bubble");
        holder = node->AddComponent<SpriteHolder>();
        events = node->AddComponent<EventLog>();
        skeleton = node->AddComponent<SkeletonAnimation>();
        // start_01 states its length of 0.5 s, spin runs to its last key at 1 s, and blink lasts 3
        // frames at 10 fps, 0.3 s.
        skeleton->SetData(SetFrom(R"({"clips": {
            "start_01": {"length": 0.5, "tracks": [{"property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 2}]}],
                         "events": [{"time": 0.25, "name": "pop"}]},
            "grow": {"tracks": [{"property": "scale", "keys": [{"time": 0, "value": 2}, {"time": 1, "value": 2}]}]},
            "spin": {"tracks": [{"property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}]},
            "blink": {"frames": {"sprites": ["f0", "f1", "f2"], "fps": 10, "atlas": "game_main/fx"}}}})"));
    }
    // Declared before the runtime, so it is built first and destroyed last, and the runtime lives
    // wholly within the capture.
    LogCapture log;
    Runtime runtime;
    Node* node = nullptr;
    SpriteHolder* holder = nullptr;
    EventLog* events = nullptr;
    SkeletonAnimation* skeleton = nullptr;
};

}  // namespace

TEST_F(SkeletonAnimationTest, LoopingEntryCompletesOncePerLoop) {
    auto entry = skeleton->SetAnimation(0, "start_01", true);
    ASSERT_TRUE(entry);
    int completions = 0, once = 0;
    entry->AddCompleteHandler([&](TrackEntry&) { ++completions; });
    entry->AddCompleteOnce([&](TrackEntry&) { ++once; });
    runtime.RunFor(0.49);
    EXPECT_EQ(completions, 0);
    runtime.RunFor(0.02);
    EXPECT_EQ(completions, 1);
    runtime.RunFor(1.5);  // three more loops end, at 1.0, 1.5 and 2.0 s
    EXPECT_EQ(completions, 4);
    EXPECT_EQ(entry->CompletedLoops(), 4);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(events->Names().size(), 4u);  // "pop" once per loop
    EXPECT_FALSE(entry->Ended());
}

TEST_F(SkeletonAnimationTest, OneShotEntryCompletesOnceAndHoldsItsLastPose) {
    skeleton->SetTimeScale(2);  // the merge bubble plays at double speed
    auto entry = skeleton->SetAnimation(0, "start_01", false);
    int completions = 0;
    skeleton->Complete = [&](TrackEntry& e) {
        EXPECT_EQ(e.Animation(), "start_01");
        ++completions;
    };
    // At scale 2 the 0.5 s clip needs 0.25 s of real time, so 0.24 s falls short of the end and
    // 0.26 s passes it.
    runtime.RunFor(0.24);
    EXPECT_EQ(completions, 0);
    runtime.RunFor(0.02);
    EXPECT_EQ(completions, 1);
    runtime.RunFor(1.0);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2.0f);
    // A finished one-shot stays on its track, and the pose stays at scale 2 with it.
    EXPECT_EQ(skeleton->GetCurrent(0), entry);
}

TEST_F(SkeletonAnimationTest, EntryTimeScaleMultipliesTheSkeletons) {
    auto entry = skeleton->SetAnimation(0, "spin", false);
    entry->SetTimeScale(0.5f);
    skeleton->SetTimeScale(4);
    runtime.Frame(1.0 / 60);  // sampled at 0
    runtime.Frame(0.25);      // 0.25 s at 2x: half-way
    // The scales multiply, 4 * 0.5 = 2, so 0.25 s advances the clip by 0.5 s: half of its 90
    // degrees.
    EXPECT_FLOAT_EQ(node->LocalRotation(), 45.0f);
}

TEST_F(SkeletonAnimationTest, EmptyAnimationFadesBackToTheSetupPose) {
    // These values become the setup pose the fades return to: scale 1 for track 0 and rotation 10
    // for track 1. They are set after SetData, so the pose is not fixed at that call.
    node->SetLocalScale(1);
    node->SetLocalRotation(10);
    skeleton->SetAnimation(0, "grow", true);
    skeleton->SetAnimation(1, "spin", false);
    runtime.RunFor(1.0 + 1.0 / 60);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(node->LocalRotation(), 90.0f);

    int ended = 0;
    skeleton->End = [&](TrackEntry&) { ++ended; };
    auto empty = skeleton->SetEmptyAnimation(0, 0.5f);
    int done = 0;
    empty->AddCompleteHandler([&](TrackEntry& e) {
        EXPECT_TRUE(e.IsEmptyAnimation());
        ++done;
    });
    runtime.Frame(1.0 / 60);  // the fade starts from the full animation
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2.0f);
    runtime.Frame(0.25);
    // Half of the 0.5 s fade has passed: halfway from 2 to the setup scale of 1.
    EXPECT_NEAR(node->LocalScale().x, 1.5f, 1e-4);
    EXPECT_EQ(done, 0);
    runtime.Frame(0.25);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ended, 2);  // "grow" when its fade ended, then the empty entry
    // Unlike a finished one-shot clip, a finished empty entry leaves its track.
    EXPECT_EQ(skeleton->GetCurrent(0), nullptr);
    EXPECT_FLOAT_EQ(node->LocalRotation(), 90.0f);  // track 1 is untouched

    // A mix of 0 snaps back on the next sample.
    skeleton->SetEmptyAnimation(1, 0);
    runtime.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(node->LocalRotation(), 10.0f);
    EXPECT_EQ(skeleton->GetCurrent(1), nullptr);
}

TEST_F(SkeletonAnimationTest, FrameSequencesSwapSpritesByName) {
    skeleton->SetAnimation(0, "blink", true);
    std::vector<std::string> shown;
    for (int i = 0; i < 7; ++i) {
        // The first step shows time 0, then each 0.1 s moves on by one sprite, wrapping after f2.
        runtime.Frame(0.1);
        shown.push_back(holder->sprite);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"f0", "f1", "f2", "f0", "f1", "f2", "f0"}));
    EXPECT_EQ(holder->atlas, "game_main/fx");
}

TEST_F(SkeletonAnimationTest, HigherTracksOverrideLowerOnes) {
    skeleton->SetAnimation(0, "start_01", false);
    skeleton->SetAnimation(1, "grow", false);
    runtime.Frame(1.0 / 60);
    runtime.Frame(0.25);
    // Alone, start_01 would give 1.5 at 0.25 s; the higher track wins with 2.
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2.0f);
}

TEST_F(SkeletonAnimationTest, CompletionHandlerCanStartTheNextStep) {
    // A sequence of steps, each handing over to the next at its first completion.
    std::vector<std::string> steps = {"start_01", "spin"};
    size_t index = 0;
    std::function<void()> next = [&] {
        // Once both steps are used up, spin's own completion comes here and starts nothing, so the
        // looping spin is left on the track.
        if (index >= steps.size()) return;
        auto entry = skeleton->SetAnimation(0, steps[index++], true);
        entry->AddCompleteOnce([&](TrackEntry&) { next(); });
    };
    next();
    runtime.RunFor(0.5 + 2.0 / 60);
    EXPECT_EQ(skeleton->GetCurrent(0)->Animation(), "spin");
    runtime.RunFor(3.0);
    EXPECT_EQ(skeleton->GetCurrent(0)->Animation(), "spin");  // the last step keeps playing
    EXPECT_EQ(skeleton->GetCurrent(0)->CompletedLoops(), 3);
}

TEST_F(SkeletonAnimationTest, UnknownAnimationLeavesTheTrackAlone) {
    auto entry = skeleton->SetAnimation(0, "spin", true);
    EXPECT_EQ(skeleton->SetAnimation(0, "nope", false), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no animation \"nope\""));
    EXPECT_EQ(skeleton->GetCurrent(0), entry);
}

TEST_F(SkeletonAnimationTest, DefaultMixCrossFadesBetweenAnimations) {
    skeleton->SetDefaultMix(0.5f);
    skeleton->SetAnimation(0, "grow", true);
    runtime.Frame(1.0 / 60);
    auto spin = skeleton->SetAnimation(0, "spin", false);
    runtime.Frame(1.0 / 60);
    runtime.Frame(0.25);
    // Half-way through the mix: scale halfway from "grow" back to its setup value.
    EXPECT_NEAR(node->LocalScale().x, 1.5f, 1e-4);
    runtime.Frame(0.25);
    // spin has no scale track, so once the mix is over nothing holds grow's 2. spin itself has run
    // for 0.5 s, which gives 45 degrees.
    EXPECT_FLOAT_EQ(node->LocalScale().x, 1.0f);
    EXPECT_NEAR(node->LocalRotation(), 45.0f, 1e-3);
}

namespace {
// Clears the skeleton's tracks when its node wakes: a component reacting to an animated "active".
class ClearOnEnable final : public Component {
public:
    // Null until the test assigns it, so waking before that clears nothing.
    SkeletonAnimation* skeleton = nullptr;
    int woke = 0;

protected:
    void OnEnable() override {
        ++woke;
        if (skeleton) skeleton->ClearTracks();
    }
};
}  // namespace

TEST_F(SkeletonAnimationTest, TracksClearedWhileBeingAppliedAreSafe) {
    auto data = SetFrom(R"({"clips": {"show": {"tracks": [
        {"path": "child", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.1, "value": true}]},
        {"property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}]}}})");
    Node* child = Node::Create("child", node);
    auto* clearer = child->AddComponent<ClearOnEnable>();
    skeleton->SetData(data);
    clearer->skeleton = skeleton;
    skeleton->SetAnimation(0, "show", true);
    // Both tracks run the clip, so when the child wakes at 0.1 s, in the middle of applying the
    // values, ClearTracks removes the entry being applied and the other one too.
    skeleton->SetAnimation(1, "show", true);
    runtime.RunFor(0.3);
    EXPECT_GE(clearer->woke, 1);
    EXPECT_EQ(skeleton->GetCurrent(0), nullptr);
    EXPECT_EQ(skeleton->GetCurrent(1), nullptr);
}
