/*
 * Checks how animation sets are parsed and how an Animator plays them. Most fixture tests build a
 * set from JSON, give it to the animator, set a trigger and run frames, then read the nodes, the
 * components or the events that were heard. A trigger only takes effect on the next frame, which
 * samples the clip at time 0, so after k frames the clip stands at the sum of the last k - 1
 * steps. The parsing and evaluation tests need no node or runtime and work on the set alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AnimTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/assets/JsonAsset.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

using namespace Engine;

namespace {

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name is part of a check: the warning about a missing alpha target is expected to say
        // "alpha of popup".
        node = Node::Create("popup");
        events = node->AddComponent<EventLog>();
        animator = node->AddComponent<Animator>();
    }
    // Declared before the runtime, so it is constructed first and destroyed last, and the capture
    // spans the runtime's whole life.
    LogCapture log;
    Runtime runtime;
    Node* node = nullptr;
    EventLog* events = nullptr;
    Animator* animator = nullptr;
};

// Loads the popup controller from the assets folder instead of a copy in the test. An unreadable
// file gives null, which the caller must check; faults in the set fail the test here, with their
// text.
std::shared_ptr<const AnimationSet> PopupController() {
    const auto path = std::filesystem::path(PLUMORY_TEST_SOURCE_DIR) / "../assets/common/popup_animator.json";
    auto text = Files::ReadAll(path);
    if (!text) return nullptr;
    auto asset = std::make_shared<JsonAsset>(nlohmann::ordered_json::parse(*text), "popup_animator", "common",
                                             "common/popup_animator.json");
    std::vector<AssetError> errors;
    auto set = AnimationSet::FromAsset(asset, errors);
    for (const auto& e : errors) ADD_FAILURE() << e.Text();
    return set;
}

}  // namespace

TEST_F(AnimatorTest, EventsFireOnTheFrameTheirTimeIsReached) {
    animator->SetController(SetFrom(R"({
        "clips": {"hit": {"length": 0.5, "events": [
            {"time": 0, "name": "start"}, {"time": 0.1, "name": "a"}, {"time": 0.105, "name": "b"},
            {"time": 0.25, "name": ""}, {"time": 0.5, "name": "end"}]}},
        "triggers": {"Hit": "hit"}})"));
    // With no default clip and no trigger set, these frames must play nothing.
    runtime.RunFrames(2);
    EXPECT_TRUE(events->heard.empty());
    animator->SetTrigger("Hit");
    const int64_t first = Time::FrameCount() + 1;  // the frame that samples the clip at 0
    runtime.RunFor(1.0);
    // The event with an empty name is delivered like the others, and so is the one that falls
    // exactly on the clip's end.
    ASSERT_EQ(events->Names(), (std::vector<std::string>{"start", "a", "b", "", "end"}));
    // Frame k samples the clip at (k - 1) / 60 s: 0.1 s is reached on the 7th frame, 0.105 s on the 8th.
    const int64_t expected[] = {0, 6, 7, 15, 30};
    // An event comes on the first frame at or after its time: 0.105 s is 6.3 frames, so offset 7,
    // while 0.25 s and 0.5 s fall on offsets 15 and 30.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(events->heard[i].frame - first, expected[i]) << events->heard[i].name;
    // The clip neither loops nor names a next one, so playing stops at its end.
    EXPECT_FALSE(animator->IsPlaying());
}

TEST_F(AnimatorTest, TriggerWithNoClipDoesNothing) {
    animator->SetController(SetFrom(R"({
        "clips": {"spin": {"loop": true, "tracks": [{"property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 360}]}]}},
        "triggers": {"Spin": "spin"}})"));
    animator->SetTrigger("Spin");
    runtime.RunFor(0.25);
    // Taken as a base so that the later check depends on one frame alone, not on where RunFor
    // stopped.
    const float rotation = node->LocalRotation();
    animator->SetTrigger("Open");
    // A trigger the controller doesn't know is not kept pending, and it leaves the running clip
    // alone.
    EXPECT_FALSE(animator->IsTriggerSet("Open"));
    runtime.Frame(1.0 / 60);
    EXPECT_EQ(animator->CurrentClip(), "spin");
    // The clip turns 360 degrees in 1 s, so one frame of 1/60 s adds 6.
    EXPECT_NEAR(node->LocalRotation(), rotation + 6, 0.01);
    EXPECT_TRUE(events->heard.empty());

    // Without a controller a trigger is just as harmless.
    auto* bare = Node::Create("bare")->AddComponent<Animator>();
    bare->SetTrigger("Open");
    runtime.Frame(1.0 / 60);
    EXPECT_TRUE(bare->CurrentClip().empty());
}

// A set trigger waits for the next frame, which leaves room to withdraw it. The run lasts twice
// the clip's length, so the event at 0 would have been heard had the clip started.
TEST_F(AnimatorTest, ResetTriggerCancelsItBeforeItIsSampled) {
    animator->SetController(SetFrom(R"({"clips": {"a": {"length": 0.1, "events": [{"time": 0, "name": "a"}]}}, "triggers": {"A": "a"}})"));
    animator->SetTrigger("A");
    EXPECT_TRUE(animator->IsTriggerSet("A"));
    animator->ResetTrigger("A");
    runtime.RunFor(0.2);
    EXPECT_TRUE(events->heard.empty());
    EXPECT_TRUE(animator->CurrentClip().empty());
}

TEST_F(AnimatorTest, PopupControllerScalesThePanelAndFadesThePopupWithItsEvents) {
    auto controller = PopupController();
    ASSERT_TRUE(controller);
    auto* group = node->AddComponent<CanvasGroup>();
    // Tracks find their nodes by name along a path, so this name has to match the one the
    // controller file uses.
    Node* panel = Node::Create("root", node);
    animator->SetController(controller);

    animator->SetTrigger("Open");
    runtime.Frame(1.0 / 60);
    // The first frame samples the clip at 0 and shows its starting pose: the panel at 0.6 of its
    // size and the popup fully transparent.
    EXPECT_NEAR(panel->LocalScale().x, 0.6f, 1e-4);
    EXPECT_NEAR(group->GetAlpha(), 0.0f, 1e-4);
    float peak = 0;
    // These 17 frames sample 1/60 s up to 17/60 s, about 0.283 s, so they stop one frame short of
    // the end at 0.3 s. The peak is gathered on the way because the overshoot is gone by the last
    // frame.
    for (int i = 0; i < 17; ++i) {
        runtime.Frame(1.0 / 60);
        peak = std::max(peak, panel->LocalScale().x);
        // The popup's own node, with the full-screen dim, keeps its size: only the panel scales.
        ASSERT_EQ(node->LocalScale(), (Vec3{1, 1, 1})) << i;
    }
    EXPECT_TRUE(events->heard.empty());
    runtime.Frame(1.0 / 60);  // 0.3 s into the clip
    EXPECT_EQ(events->Names(), std::vector<std::string>{"open_end"});
    EXPECT_GT(peak, 1.0f);  // OutBack overshoots before it settles
    EXPECT_FLOAT_EQ(panel->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(panel->LocalScale().z, 1.0f);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 1.0f);

    // Emptied so that the next check sees only the events of the closing clip.
    events->heard.clear();
    animator->SetTrigger("Close");
    runtime.RunFor(0.5);
    EXPECT_EQ(events->Names(), std::vector<std::string>{"close_end"});
    // The closing clip is over before 0.5 s have passed, and its last values stay on the nodes.
    EXPECT_NEAR(panel->LocalScale().x, 0.6f, 1e-4);
    EXPECT_EQ(node->LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.0f);
}

TEST_F(AnimatorTest, ClipsAnimateEveryKindOfPropertyOnDescendants) {
    Node* child = Node::Create("child", node);
    Node* icon = Node::Create("icon", child);
    auto* image = icon->AddComponent<Image>();
    // The child's color and sprite tracks land on this holder, while the icon's alpha track lands
    // on its Image.
    auto* holder = child->AddComponent<SpriteHolder>();
    Node* flag = Node::Create("flag", node);
    animator->SetController(SetFrom(R"({"clips": {"all": {"tracks": [
        {"path": "child", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 20, 30]}]},
        {"path": "child", "property": "anchoredPosition", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [100, 50]}]},
        {"path": "child", "property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": [2, 3]}]},
        {"path": "child/icon", "property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]},
        {"path": "child/icon", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
        {"path": "child", "property": "color", "keys": [{"time": 0, "value": "#000000"}, {"time": 1, "value": [1, 1, 1, 0.5]}]},
        {"path": "child/icon", "property": "size", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [40, 80]}]},
        {"path": "flag", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.4, "value": false}]},
        {"path": "child", "property": "sprite", "atlas": "common/fx", "keys": [{"time": 0, "value": "a"}, {"time": 0.4, "value": "b"}]}
    ]}}, "triggers": {"Go": "all"}})"));
    animator->SetTrigger("Go");
    // The step's length doesn't matter here: a clip that has just been triggered is sampled at 0
    // whatever the delta.
    runtime.Frame(0.01);  // sampled at 0
    EXPECT_TRUE(flag->ActiveSelf());
    EXPECT_EQ(holder->sprite, "a");
    runtime.Frame(0.5);  // sampled at 0.5
    // A single number in a scale key counts for both axes, so the track runs from (1, 1) to (2, 3)
    // and halfway gives 1.5 and 2.
    EXPECT_FLOAT_EQ(child->LocalScale().x, 1.5f);
    EXPECT_FLOAT_EQ(child->LocalScale().y, 2.0f);
    EXPECT_FLOAT_EQ(child->AnchoredPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(icon->LocalRotation(), 45.0f);
    EXPECT_FLOAT_EQ(image->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(holder->color.r, 0.5f);
    // "#000000" has no alpha digits and counts as opaque, so halfway to 0.5 is (1 + 0.5) / 2 =
    // 0.75.
    EXPECT_FLOAT_EQ(holder->color.a, 0.75f);
    EXPECT_FLOAT_EQ(icon->Size().y, 40.0f);
    // Active and sprite values don't blend. Each key holds until the next one is reached, and at
    // 0.5 s the keys at 0.4 s have taken over.
    EXPECT_FALSE(flag->ActiveSelf());
    EXPECT_EQ(holder->sprite, "b");
    EXPECT_EQ(holder->atlas, "common/fx");
    EXPECT_EQ(holder->swaps, 2);  // a sprite is set when it changes, not every frame
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "Animation"));
}

TEST_F(AnimatorTest, LoopingClipsRepeatTheirEventsAndNextChainsClips) {
    // "default" starts intro without a trigger, and "next" hands over to idle. The event at 0.2 s
    // sits on intro's very end and must still be heard before the change.
    animator->SetController(SetFrom(R"({"clips": {
        "intro": {"length": 0.2, "next": "idle", "events": [{"time": 0.2, "name": "intro_end"}]},
        "idle": {"length": 0.5, "loop": true, "events": [{"time": 0.25, "name": "tick"}]}},
        "default": "intro"})"));
    runtime.RunFor(1.5 + 1e-3);
    // intro ends at 0.2; idle ticks at 0.45, 0.95 and 1.45.
    EXPECT_EQ(events->Names(), (std::vector<std::string>{"intro_end", "tick", "tick", "tick"}));
    EXPECT_EQ(animator->CurrentClip(), "idle");
    EXPECT_TRUE(animator->IsPlaying());
}

TEST_F(AnimatorTest, MissingPathsAndTargetsAreLoggedOnce) {
    // Two different faults: a path with no node, and an alpha track on a node where no component
    // has an alpha.
    animator->SetController(SetFrom(R"({"clips": {"fade": {"tracks": [
        {"path": "nope", "property": "rotation", "keys": [{"time": 0, "value": 0}]},
        {"property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]}},
        "triggers": {"Fade": "fade"}})"));
    animator->SetTrigger("Fade");
    // Runs many frames, so a warning repeated on every sample would push the count well past two.
    runtime.RunFor(0.5);
    int lines = 0;
    for (const auto& l : log.Lines()) lines += l.text.find("Animation:") != std::string::npos && l.level == LogLevel::Warning;
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(log.Contains("\"nope\""));
    EXPECT_TRUE(log.Contains("alpha of popup"));
}

TEST_F(AnimatorTest, AListenerThatHidesTheNodeStopsLaterEvents) {
    // Both events fall on the same frame and are delivered in list order, so the second can only
    // be held back by a check between the two calls.
    animator->SetController(SetFrom(R"({"clips": {"x": {"events": [{"time": 0, "name": "hide"}, {"time": 0, "name": "after"}]}},
        "triggers": {"X": "x"}})"));
    std::vector<std::string> heard;
    animator->OnEvent = [&](const std::string& name) {
        heard.push_back(name);
        if (name == "hide") node->SetActive(false);
    };
    animator->SetTrigger("X");
    runtime.Frame(1.0 / 60);
    EXPECT_EQ(heard, std::vector<std::string>{"hide"});
}

// Each case holds one fault, and its path leads to the key at fault. Some are faults between
// entries: a length of 0.1 that ends before an event at 0.5, a trigger or next that names no clip,
// and a loop on a clip with nothing to give it a length. An empty clip is no fault in itself,
// since the "Open" case gets past it to the trigger.
TEST(AnimationSetParse, FaultsNameTheirJsonPath) {
    struct Case {
        const char* json;
        const char* path;
    } cases[] = {
        {R"({})", "/clips"},
        {R"({"clips": {"a": {"tracks": [{"property": "wobble", "keys": [{"time": 0, "value": 1}]}]}}})", "/clips/a/tracks/0/property"},
        {R"({"clips": {"a": {"tracks": [{"property": "scale", "keys": [{"time": -1, "value": 1}]}]}}})", "/clips/a/tracks/0/keys/0/time"},
        {R"({"clips": {"a": {"tracks": [{"property": "position", "keys": [{"time": 0, "value": [1]}]}]}}})", "/clips/a/tracks/0/keys/0/value"},
        {R"({"clips": {"a": {"tracks": [{"property": "alpha", "keys": [{"time": 0, "value": 1, "ease": "Wobbly"}]}]}}})", "/clips/a/tracks/0/keys/0/ease"},
        {R"({"clips": {"a": {"tracks": [{"property": "color", "keys": [{"time": 0, "value": "#12"}]}]}}})", "/clips/a/tracks/0/keys/0/value"},
        {R"({"clips": {"a": {"events": [{"time": 0, "name": 3}]}}})", "/clips/a/events/0/name"},
        {R"({"clips": {"a": {"length": 0.1, "events": [{"time": 0.5}]}}})", "/clips/a/length"},
        {R"({"clips": {"a": {"lenght": 1}}})", "/clips/a/lenght"},
        {R"({"clips": {"a": {}}, "triggers": {"Open": "b"}})", "/triggers/Open"},
        {R"({"clips": {"a": {"next": "b"}}})", "/clips/a/next"},
        {R"({"clips": {"a": {"loop": true}}})", "/clips/a/loop"},
        {R"({"clips": {"a": {"frames": {"sprites": ["x"], "fps": 0}}}})", "/clips/a/frames/fps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<AssetError> errors;
        EXPECT_FALSE(AnimationSet::Parse(nlohmann::ordered_json::parse(c.json), "common/x.json", errors));
        // Stops here when the list is empty, as the lines below read its first entry.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].jsonPath, c.path) << errors[0].Text();
        EXPECT_EQ(errors[0].file, "common/x.json");
    }
}

TEST(AnimationTrackEvaluate, EasesStepsAndCurves) {
    auto set = SetFrom(R"({"clips": {"a": {"tracks": [
        {"property": "rotation", "keys": [{"time": 0, "value": 0, "ease": "InQuad"}, {"time": 1, "value": 100, "ease": "Step"}, {"time": 2, "value": 0}]},
        {"property": "alpha", "keys": [{"time": 0, "value": 0, "ease": "Curve", "out": 0}, {"time": 1, "value": 1, "in": 0}]}]}}})");
    ASSERT_TRUE(set);
    const auto& tracks = set->FindClip("a")->tracks;
    // An ease belongs to the key that starts the segment. InQuad squares the progress: 0.5 * 0.5 *
    // 100 = 25.
    EXPECT_FLOAT_EQ(tracks[0].Evaluate(0.5f).v[0], 25.0f);
    // Step holds the starting key's value until the next key at 2 s.
    EXPECT_FLOAT_EQ(tracks[0].Evaluate(1.5f).v[0], 100.0f);
    // Past its last key a track keeps that key's value.
    EXPECT_FLOAT_EQ(tracks[0].Evaluate(3.0f).v[0], 0.0f);
    EXPECT_NEAR(tracks[1].Evaluate(0.5f).v[0], 0.5f, 1e-4);   // flat tangents: smooth, symmetric
    // With both tangents 0 the curve is 3t² - 2t³, and at t = 0.25 that is 0.1875 - 0.03125 =
    // 0.15625.
    EXPECT_NEAR(tracks[1].Evaluate(0.25f).v[0], 0.15625f, 1e-4);
    // No length is given, so it comes from the latest key of any track: the rotation key at 2 s,
    // not the alpha key at 1 s.
    EXPECT_FLOAT_EQ(set->FindClip("a")->length, 2.0f);
}

TEST(AnimationSetParse, TheDocumentedExampleIsValid) {
    const auto path = std::filesystem::path(PLUMORY_TEST_SOURCE_DIR) / "../docs/animation.md";
    auto text = Files::ReadAll(path);
    ASSERT_TRUE(text) << path;
    // Only the first JSON block in the document is read. The 8 used below is the length of this
    // marker, newline included, and must change with it.
    const auto start = text->find("```json\n");
    ASSERT_NE(start, std::string::npos);
    const auto end = text->find("```", start + 8);
    auto set = SetFrom(text->substr(start + 8, end - start - 8));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->DefaultClip(), "idle");
    EXPECT_EQ(set->ClipForTrigger("Open")->next, "idle");
    EXPECT_NEAR(set->FindClip("idle")->length, 0.25f, 1e-6);
}

TEST_F(AnimatorTest, AClipMaySwitchItsOwnNodeOff) {
    // The rotation track runs on to 0.2 s, so the clip is still in the middle when its own active
    // track switches the node off at 0.1 s.
    animator->SetController(SetFrom(R"({"clips": {"hide": {"tracks": [
        {"property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.1, "value": false}]},
        {"property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": 20}]}]}},
        "triggers": {"Hide": "hide"}})"));
    animator->SetTrigger("Hide");
    runtime.RunFor(0.3);
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_TRUE(animator->CurrentClip().empty());  // switching off dropped the clip
    node->SetActive(true);
    // If the clip were still held, its active track could switch the node off again on this frame.
    runtime.Frame(1.0 / 60);
    EXPECT_TRUE(node->ActiveSelf());
}

// The asset check knows JSON data only as JSON; every shipped animation set is checked here.
TEST(AnimationSetParse, EveryShippedAnimationSetIsValid) {
    const auto root = std::filesystem::path(PLUMORY_TEST_SOURCE_DIR) / "../assets";
    int sets = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        // Templates and atlases are JSON files too, but of other kinds, so they are left out by
        // name.
        if (!entry.is_regular_file() || entry.path().extension() != ".json" || name.find(".template.") != std::string::npos ||
            name.find(".atlas.") != std::string::npos)
            continue;
        auto text = Files::ReadAll(entry.path());
        ASSERT_TRUE(text);
        // The false turns exceptions off: malformed text gives a discarded value, which is not an
        // object and is skipped below.
        const auto doc = nlohmann::ordered_json::parse(*text, nullptr, false);
        // A top-level "clips" key is what marks a file as an animation set, so a set that lacks it
        // is passed over here rather than reported.
        if (!doc.is_object() || !doc.contains("clips")) continue;
        SCOPED_TRACE(entry.path().string());
        std::vector<AssetError> errors;
        EXPECT_TRUE(AnimationSet::Parse(doc, std::filesystem::relative(entry.path(), root).generic_string(), errors));
        for (const auto& e : errors) ADD_FAILURE() << e.Text();
        ++sets;
    }
    // Without this, a walk that found no set at all would pass.
    EXPECT_GE(sets, 1);  // the popup controller at least
}

// An animated alpha goes to the node's canvas group wherever it stands among the components,
// else to the first component that has an alpha, a graphic or not.
TEST_F(AnimatorTest, AnAnimatedAlphaGoesToTheGroupElseToTheFirstComponentWithAnAlpha) {
    // Has an alpha but is not a graphic, which shows that the search goes by AlphaTarget and not
    // by the kind of component.
    struct Fader : Component, AlphaTarget {
        float alpha = 1;
        float GetAlpha() const override { return alpha; }
        void SetAlpha(float a) override { alpha = a; }
    };
    Node* grouped = Node::Create("grouped", node);
    // The Image is added before the group, so a plain search for the first alpha would pick the
    // wrong one.
    auto* groupedImage = grouped->AddComponent<Image>();
    auto* group = grouped->AddComponent<CanvasGroup>();
    Node* faded = Node::Create("faded", node);
    // Here the order decides: there is no group, and the Fader comes before the Image.
    auto* fader = faded->AddComponent<Fader>();
    auto* fadedImage = faded->AddComponent<Image>();
    Node* plain = Node::Create("plain", node);
    auto* plainImage = plain->AddComponent<Image>();
    // Each track has a single key, so its value holds from the first sample on. The three values
    // differ so that a mix-up between nodes would show.
    animator->SetController(SetFrom(R"({"clips": {"fade": {"tracks": [
        {"path": "grouped", "property": "alpha", "keys": [{"time": 0, "value": 0.25}]},
        {"path": "faded", "property": "alpha", "keys": [{"time": 0, "value": 0.5}]},
        {"path": "plain", "property": "alpha", "keys": [{"time": 0, "value": 0.75}]}
    ]}}, "triggers": {"Go": "fade"}})"));
    animator->SetTrigger("Go");
    runtime.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.25f);
    // Staying at 1 shows that the alpha goes to one component only, not to every one that could
    // take it.
    EXPECT_FLOAT_EQ(groupedImage->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(fader->alpha, 0.5f);
    EXPECT_FLOAT_EQ(fadedImage->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(plainImage->GetAlpha(), 0.75f);
}
