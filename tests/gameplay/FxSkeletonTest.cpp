/*
 * Checks the helpers that play skeleton animations, singly or as a sequence of steps, and the
 * parsing of such steps from a template. The clips are small ones built here, so every duration is
 * known and the tests need no shipped assets. A skeleton gets its clips, a helper or sequence
 * starts one on track 0, and the runtime is advanced past the clip ends to see what plays next.
 * The template test goes from JSON to a live node and then tries lists that must be refused.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "engine/anim/AnimationSet.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "gameplay/SkeletonAnimUtil.h"
#include "gameplay/SkeletonSequence.h"

namespace {

// "a" and "b" last 0.5 s, "loop" loops every 0.3 s.
std::shared_ptr<const Engine::AnimationSet> Clips() {
    std::vector<Engine::AssetError> errors;
    // The three clips turn the node through separate ranges, 0 to 10, 20 to 30 and 40 to 50
    // degrees.
    auto set = Engine::AnimationSet::Parse(nlohmann::ordered_json::parse(R"({"clips": {
        "a": {"tracks": [{"property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 10}]}]},
        "b": {"tracks": [{"property": "rotation", "keys": [{"time": 0, "value": 20}, {"time": 0.5, "value": 30}]}]},
        "loop": {"loop": true, "length": 0.3,
                 "tracks": [{"property": "rotation", "keys": [{"time": 0, "value": 40}, {"time": 0.3, "value": 50}]}]}
    }})"),
                                           "clips.json", errors);
    // Reports a parse error as a test failure with its text, so a broken clip is not mistaken for
    // a playback fault.
    for (const auto& e : errors) ADD_FAILURE() << e.Text();
    return set;
}

class FxSkeletonTest : public ::testing::Test {
protected:
    Engine::SkeletonAnimation* MakeSkeleton() {
        Engine::Node* n = Engine::Node::Create("skeleton");
        auto* s = n->AddComponent<Engine::SkeletonAnimation>();
        s->SetData(Clips());
        return s;
    }
    // A sequence made inactive, so its steps are in place before it starts.
    Game::SkeletonSequence* MakeSequence(std::vector<Game::SkeletonProcessConfig> steps) {
        skeleton = MakeSkeleton();
        // Activation is what starts the sequence, so the node stays off until Process is filled
        // and is switched on as the last step.
        skeleton->GetNode()->SetActive(false);
        auto* seq = skeleton->GetNode()->AddComponent<Game::SkeletonSequence>();
        seq->Process = std::move(steps);
        skeleton->GetNode()->SetActive(true);
        return seq;
    }
    // Gives a readable name when track 0 is empty, so a failed comparison prints "(none)" instead
    // of dereferencing a missing entry.
    std::string Playing() const {
        auto entry = skeleton->GetCurrent(0);
        return entry ? entry->Animation() : "(none)";
    }
    Engine::Runtime runtime;
    Engine::SkeletonAnimation* skeleton = nullptr;
};

TEST_F(FxSkeletonTest, PlayAnimCallsBackOnceEvenForALoopingAnimation) {
    skeleton = MakeSkeleton();
    int calls = 0;
    Game::SkeletonAnimUtil::PlayAnim(skeleton, "loop", [&] { ++calls; }, true, 0);
    // Just short of the 0.3 s clip's first end, so no call may have come. The next run passes
    // several ends, and only the first may count.
    runtime.RunFor(0.25);
    EXPECT_EQ(calls, 0);
    runtime.RunFor(1.0);
    EXPECT_EQ(calls, 1) << "three loops, one call";
    EXPECT_EQ(Playing(), "loop");
}

TEST_F(FxSkeletonTest, PlayAnimDoesNothingWithoutASkeletonOrTheAnimation) {
    int calls = 0;
    Game::SkeletonAnimUtil::PlayAnim(nullptr, "a", [&] { ++calls; });
    Game::SkeletonAnimUtil::StopAnim(nullptr);
    skeleton = MakeSkeleton();
    // The callback must stay silent here as well: a caller cannot wait for completion of an
    // animation the skeleton does not have.
    Game::SkeletonAnimUtil::PlayAnim(skeleton, "missing", [&] { ++calls; });
    runtime.RunFor(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Playing(), "(none)");
}

TEST_F(FxSkeletonTest, StopAnimReturnsToTheSetupPose) {
    skeleton = MakeSkeleton();
    // The setup angle of -5 lies well away from clip b's keys of 20 to 30, so the final check
    // passes only if the pose from before the play is restored.
    skeleton->GetNode()->SetLocalRotation(-5);
    Game::SkeletonAnimUtil::PlayAnim(skeleton, "b");
    runtime.RunFor(0.2);
    EXPECT_GT(skeleton->GetNode()->LocalRotation(), 19);
    Game::SkeletonAnimUtil::StopAnim(skeleton, 0, 0);
    runtime.RunFor(0.1);
    EXPECT_FLOAT_EQ(skeleton->GetNode()->LocalRotation(), -5);
}

TEST_F(FxSkeletonTest, ASequenceOfOneStepPlaysItAndStopsAdvancing) {
    auto* seq = MakeSequence({{"a", false}});
    runtime.RunFrames(1);
    EXPECT_EQ(Playing(), "a");
    // Four times the length of "a". The index has to stay at 0 and not run past the end of the
    // list.
    runtime.RunFor(2.0);
    EXPECT_EQ(Playing(), "a");
    EXPECT_EQ(seq->CurrentIndex(), 0);
}

TEST_F(FxSkeletonTest, AnEmptySequencePlaysNothing) {
    auto* seq = MakeSequence({});
    runtime.RunFor(1.0);
    EXPECT_EQ(Playing(), "(none)");
    // An index of -1 means that no step has started yet, and an empty list leaves it there.
    EXPECT_EQ(seq->CurrentIndex(), -1);
}

TEST_F(FxSkeletonTest, StepsHandOverAtTheEndOfEachFirstPassAndTheLastKeepsPlaying) {
    // The first step loops and still hands over after one pass: "loop" ends at 0.3 s, "a" at about
    // 0.8 s, and then the last step stays. The checks near 0.35 and 0.85 s fall just after those
    // two changes.
    auto* seq = MakeSequence({{"loop", true}, {"a", false}, {"loop", true}});
    runtime.RunFrames(1);
    EXPECT_EQ(Playing(), "loop");
    EXPECT_EQ(seq->CurrentIndex(), 0);
    runtime.RunFor(0.35);  // past the first loop
    EXPECT_EQ(Playing(), "a");
    EXPECT_EQ(seq->CurrentIndex(), 1);
    runtime.RunFor(0.5);
    EXPECT_EQ(Playing(), "loop");
    EXPECT_EQ(seq->CurrentIndex(), 2);
    runtime.RunFor(2.0);
    EXPECT_EQ(Playing(), "loop") << "the last step loops on";
    EXPECT_EQ(seq->CurrentIndex(), 2);
    // The last step keeps its own loop flag, whereas the looping first step was cut after a single
    // pass.
    EXPECT_TRUE(skeleton->GetCurrent(0)->Loop());
}

TEST(FxSkeletonTemplate, TemplatesAuthorTheStepsAndABadListIsAnError) {
    // Registration comes first, because the template names its component by the string
    // "SkeletonSequence" and the parser has to know that type.
    Game::RegisterComponentTypes();
    // Wraps the properties in the smallest template document, one root node with one component, so
    // that any error comes from the properties alone.
    auto parse = [](const nlohmann::json& properties, std::vector<Engine::AssetError>& errors) {
        const nlohmann::json doc = {{"format", 1},
                                    {"root", {{"name", "fx"}, {"components", {{{"type", "SkeletonSequence"}, {"properties", properties}}}}}}};
        return Engine::TemplateAsset::Parse(doc, "fx", "game_main", "fx.template.json", errors);
    };
    std::vector<Engine::AssetError> errors;
    auto good = parse({{"Process", {{{"name", "start"}, {"isLoop", false}}, {{"name", "idle"}, {"isLoop", true}}}}}, errors);
    ASSERT_TRUE(good) << (errors.empty() ? "" : errors[0].Text());
    Engine::Runtime runtime;
    Engine::Node* n = good->Instantiate(nullptr);
    auto* seq = n->GetComponent<Game::SkeletonSequence>();
    ASSERT_NE(seq, nullptr);
    ASSERT_EQ(seq->Process.size(), 2u);
    EXPECT_EQ(seq->Process[1].name, "idle");
    EXPECT_TRUE(seq->Process[1].isLoop);
    EXPECT_FALSE(seq->Process[0].isLoop);

    // Three ways to get the list wrong: a string in place of a list, a step without a name, and a
    // step with the unknown key "loop" where "isLoop" is the accepted one.
    for (const nlohmann::json& bad : {nlohmann::json{{"Process", "start"}}, nlohmann::json{{"Process", {{{"isLoop", true}}}}},
                                      nlohmann::json{{"Process", {{{"name", "a"}, {"loop", true}}}}}}) {
        // Cleared on each round, so that errors[0] belongs to the list being tried and not to an
        // earlier one.
        errors.clear();
        EXPECT_FALSE(parse(bad, errors)) << bad.dump();
        ASSERT_FALSE(errors.empty());
        // The message has to name the property, so that whoever wrote the template can find the
        // faulty list.
        EXPECT_NE(errors[0].Text().find("Process"), std::string::npos) << errors[0].Text();
    }
}

}  // namespace
