/*
 * Exercises the game's button, rolling label, list height fitter and circle mask against a live
 * Runtime, with no window or renderer. A test builds nodes, queues touches or starts an animation,
 * then advances game time and reads the result back from the node, text or material. The frame
 * counts are chosen around the scripted waits and the durations, so a change to one side means a
 * change to the other. The mask controller is one shared instance that outlives a test, so its
 * test resets it at both ends. The last test builds the widgets from template JSON instead of in
 * code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/input/CanvasScaler.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "ui/CircleMaskController.h"
#include "ui/ScrollSizeFitter.h"
#include "ui/UIButton.h"
#include "ui/UITextLabel.h"

using namespace Game;
using Engine::Vec2;

namespace {

// A 1080 × 1920 canvas, one pixel per unit, origin at the screen centre.
struct Screen : ::testing::Test {
    // Declared first because members are built in declaration order and the nodes below need a
    // Runtime; it is also destroyed last.
    Engine::Runtime runtime;
    Engine::Node* root = Engine::Node::Create("UIRoot");
    Engine::CanvasScaler* scaler = root->AddComponent<Engine::CanvasScaler>();

    // Without a parent the node goes under the canvas root, where position {0, 0} is the middle of
    // the screen.
    Engine::Node* Box(const char* name, Vec2 at, Vec2 size, Engine::Node* parent = nullptr) {
        Engine::Node* n = Engine::Node::Create(name, parent ? parent : root);
        n->SetAnchoredPosition(at);
        n->SetSize(size);
        return n;
    }
    UIButton* MakeButton(float scale) {
        Engine::Node* n = Box("btn", {0, 0}, {200, 100});
        // The scale goes in before the UIButton is added, because targetVect is read right after
        // this returns, with no frame run in between.
        n->SetLocalScale(scale);
        n->AddComponent<Engine::Image>();
        return n->AddComponent<UIButton>();
    }
    // Touches use screen pixels, so half of 1080 × 1920 hits a node at anchored position {0, 0}.
    static constexpr Vec2 kCentre{540, 960};
};

using UIButtonTest = Screen;
using UITextLabelTest = Screen;
using CircleMaskTest = Screen;

}  // namespace

TEST_F(UIButtonTest, ShrinksWhilePressedAndReturnsOnReleaseOrExit) {
    UIButton* button = MakeButton(1.2f);
    Engine::Node* node = button->GetNode();
    // The pressed scale is measured from the node's own scale: 1.2 gives 1.1, not a fixed value
    // below 1.
    EXPECT_NEAR(button->targetVect.x, 1.1f, 1e-6);
    Engine::ScriptedTouches press;
    // The finger lifts after a wait of 30 frames, so frame 25 is still inside the press and frame
    // 55 leaves time to grow back.
    press.Down(0, kCentre).Wait(30).Up(0, kCentre);
    Engine::Input::Play(std::move(press));
    runtime.RunFrames(25);
    EXPECT_NEAR(node->LocalScale().x, 1.1f, 1e-4) << "pressed";
    runtime.RunFrames(30);
    EXPECT_NEAR(node->LocalScale().x, 1.2f, 1e-4) << "released";

    Engine::ScriptedTouches leave;
    // At scale 1.2 the button covers 420 to 660 by 900 to 1020 pixels, so {40, 40} is well
    // outside. Frame 18 comes before the move and frame 38 after it, with the finger still down.
    leave.Down(0, kCentre).Wait(20).Move(0, {40, 40}).Wait(30).Up(0, {40, 40});
    Engine::Input::Play(std::move(leave));
    runtime.RunFrames(18);
    EXPECT_NEAR(node->LocalScale().x, 1.1f, 1e-3);
    runtime.RunFrames(20);
    // Leaving the button restores its size but does not end the press.
    EXPECT_TRUE(button->Pressed());
    EXPECT_NEAR(node->LocalScale().x, 1.2f, 1e-4) << "the pointer left the button";
    // Runs past the Up, so the script is played out within this test.
    runtime.RunFrames(20);
}

TEST_F(UIButtonTest, ActionHasACoolDownButListenersDoNot) {
    UIButton* button = MakeButton(1);
    int actions = 0, clicks = 0;
    button->AddListener([&] { ++actions; });
    // The cast reaches the base button's listeners, which hear each click; UIButton's own
    // AddListener sets the single action behind the cool-down.
    static_cast<Engine::Button*>(button)->AddListener([&] { ++clicks; });
    Engine::ScriptedTouches taps;
    taps.Tap(kCentre).Wait(10).Tap(kCentre).Wait(10).Tap(kCentre);
    Engine::Input::Play(std::move(taps));
    runtime.RunFrames(40);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(actions, 1);
    runtime.RunFor(1.0);
    Engine::ScriptedTouches again;
    again.Tap(kCentre);
    Engine::Input::Play(std::move(again));
    runtime.RunFrames(5);
    EXPECT_EQ(actions, 2) << "ready again after about a second of game time";
    button->AddListener([&] { actions += 100; });  // replaces the action
    EXPECT_TRUE(button->HasAction());
}

TEST_F(UITextLabelTest, IntegerRoll) {
    auto* label = Box("score", {0, 0}, {400, 100})->AddComponent<UITextLabel>();
    // The int64_t arguments pick the whole-number overload. The start value is written at once,
    // before a frame runs.
    label->RollNum(int64_t{0}, int64_t{1234}, 0.5f);
    EXPECT_EQ(label->GetText(), "0");
    runtime.RunFor(0.25);
    const int64_t mid = std::stoll(label->GetText());
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1234);
    // Together 0.55 s, past the 0.5 s duration: the roll must stop exactly on its end value.
    runtime.RunFor(0.3);
    EXPECT_EQ(label->GetText(), "1234");
    label->RollNum(int64_t{5}, int64_t{9}, 0.2f, "x{0}");
    EXPECT_EQ(label->GetText(), "x5");
    runtime.RunFor(0.3);
    EXPECT_EQ(label->GetText(), "x9");
    EXPECT_EQ(label->CurrentNum(), 9);
}

TEST_F(UITextLabelTest, DecimalRoll) {
    auto* label = Box("money", {0, 0}, {400, 100})->AddComponent<UITextLabel>();
    label->RollNum(1.5f, 2.25f, 0.5f, "{0}元");
    EXPECT_EQ(label->GetText(), "1.50元");
    std::set<std::string> seen;
    // 40 frames of 1/60 s are about 0.67 s, so the set holds the steps of the 0.5 s roll and its
    // end.
    for (int i = 0; i < 40; ++i) {
        runtime.Frame(1.0 / 60);
        seen.insert(label->GetText());
    }
    EXPECT_EQ(label->GetText(), "2.25元");
    EXPECT_GT(seen.size(), 10u);
    for (const auto& t : seen) EXPECT_EQ(t.find('.'), t.size() - 6) << t;  // two decimals before "元" (3 bytes)

    // Without a format the two ends drop trailing zeros, while the values between them keep two
    // decimals: four characters, as in 1.62.
    label->RollNum(1.5f, 2.0f, 0.2f);
    EXPECT_EQ(label->GetText(), "1.5");
    runtime.RunFrames(3);
    EXPECT_EQ(label->GetText().size(), 4u) << label->GetText();
    runtime.RunFor(0.3);
    EXPECT_EQ(label->GetText(), "2");
}

TEST_F(UITextLabelTest, ANewRollReplacesTheRunningOne) {
    auto* label = Box("money", {0, 0}, {400, 100})->AddComponent<UITextLabel>();
    // A balance pushed over and over while the label still rolls: the latest roll alone writes.
    for (int i = 0; i < 1000; ++i) label->RollNum(static_cast<float>(i), static_cast<float>(i + 1), 1.0f, "{0}元");
    // Only the last roll, 999 to 1000, may write. Half of its one second gives a value strictly
    // between, and stof stops reading at the unit sign.
    runtime.RunFor(0.5);
    const float shown = std::stof(label->GetText());
    EXPECT_GT(shown, 999.0f);
    EXPECT_LT(shown, 1000.0f);
    // The decimal roll still has half a second left here. If it lived on, it would write its end
    // after the 0.2 s roll had reached 200, so this also checks that a whole-number roll replaces
    // a decimal one.
    label->RollNum(int64_t{0}, int64_t{10}, 1.0f);
    label->RollNum(int64_t{100}, int64_t{200}, 0.2f);
    runtime.RunFor(1.5);
    EXPECT_EQ(label->GetText(), "200") << "the first roll, had it lived, would have ended on 10";
}

TEST_F(UITextLabelTest, TimeTexts) {
    auto* label = Box("time", {0, 0}, {400, 100})->AddComponent<UITextLabel>();
    struct Case {
        int64_t time;
        int type;
        const char* text;
    };
    // Type 1 is the seconds within the minute (60 gives 00). Type 2 is minutes and seconds with
    // whole hours dropped: 3725 s is 1 h 2 min 5 s and gives 02:05. Type 3 takes milliseconds and
    // adds the hours.
    const Case cases[] = {{59, 1, "59"},      {60, 1, "00"},         {125, 2, "02:05"},
                          {3725, 2, "02:05"}, {125000, 3, "00:02:05"}, {7, 1, "07"}};
    for (const auto& c : cases) {
        label->ToString(c.time, c.type);
        EXPECT_EQ(label->GetText(), c.text) << c.time << " type " << c.type;
    }
    // The 07 is left from the last case above, so reordering the cases changes what is expected
    // here.
    label->ToString(99, 4);
    EXPECT_EQ(label->GetText(), "07") << "other types leave the text";
}

TEST(ScrollSizeFitter, HeightFollowsTheItemsWithinBounds) {
    Engine::Runtime runtime;
    Engine::Node* view = Engine::Node::Create("list");
    view->SetSize({600, 100});
    Engine::Node* content = Engine::Node::Create("content", view);
    auto* layout = content->AddComponent<Engine::VerticalLayoutGroup>();
    layout->SetSpacing(10);
    layout->SetPadding({0, 0, 20, 30});
    auto* scroll = view->AddComponent<Engine::ScrollRect>();
    scroll->SetContent(content);
    struct Case {
        int items;
        float height;
    };
    // Height is items × (100 + 10 spacing) + 50 padding, held between 200 and 500. Three items
    // give 330 + 50 = 380, ten give 1150 and are cut to 500, and one gives 160 and is raised to
    // 200.
    for (const Case c : {Case{3, 380}, Case{10, 500}, Case{0, 200}, Case{1, 200}}) {
        EXPECT_FLOAT_EQ(ScrollSizeFitter::UpdateHeight(scroll, c.items, 500, 200, 100), c.height) << c.items;
        EXPECT_FLOAT_EQ(view->Size().y, c.height);
        EXPECT_FLOAT_EQ(view->Size().x, 600);
    }
    // A null scroll view is accepted and gives 0.
    EXPECT_FLOAT_EQ(ScrollSizeFitter::UpdateHeight(nullptr, 3, 500, 200, 100), 0);
}

TEST_F(CircleMaskTest, HoleShrinksOntoTheTargetThenThePanelHides) {
    CircleMaskController::Instance().Reset();
    Engine::Node* panelNode = Box("mask", {0, 0}, {1080, 1920});
    auto* panel = panelNode->AddComponent<Engine::Image>();
    // Starts hidden, so the check below proves that PlayAnimation itself shows the panel.
    panelNode->SetActive(false);
    Engine::Node* target = Box("ball", {100, 200}, {100, 100});
    auto& mask = CircleMaskController::Instance();
    mask.PlayAnimation(panel, target, 60);
    ASSERT_TRUE(panel->GetMaterial());
    EXPECT_EQ(panel->GetMaterial()->ShaderName(), "Unlit/image_circle");
    EXPECT_TRUE(panelNode->ActiveSelf());
    const Engine::Vec4 centre = panel->GetMaterial()->GetVector("_Center");
    EXPECT_NEAR(centre.x, 100, 1e-3);
    EXPECT_NEAR(centre.y, 200, 1e-3);
    // From the centre (100, 200) the farthest corner is (-540, -960), 640 and 1160 away, so the
    // first radius of about 1325 leaves the whole panel open.
    EXPECT_NEAR(panel->GetMaterial()->GetFloat("_Slider"), std::hypot(640.0f, 1160.0f), 0.01f) << "the farthest corner";
    // The hole has reached its final radius of 60 by now, but the panel stays up for a while
    // before it hides.
    runtime.RunFor(0.55);
    EXPECT_NEAR(panel->GetMaterial()->GetFloat("_Slider"), 60, 1e-3);
    EXPECT_TRUE(panelNode->ActiveSelf());
    runtime.RunFor(1.0);
    EXPECT_FALSE(panelNode->ActiveSelf());
    // The same material serves the next run; the hole starts at least where the last ended.
    auto material = panel->GetMaterial();
    mask.PlayAnimation(panel, target, 40);
    EXPECT_EQ(panel->GetMaterial(), material);
    // The controller outlives this test's nodes, so it must not be left in the middle of a run on
    // them.
    mask.Reset();
}

TEST(WidgetComponents, TemplatesNameTheWidgets) {
    Engine::Runtime runtime;
    // Must come before Parse, which meets the widgets only as type names in the JSON.
    RegisterComponentTypes();
    const nlohmann::json doc = {
        {"format", 1},
        {"root",
         {{"name", "w"},
          {"children",
           {{{"name", "btn"},
             {"components",
              {{{"type", "Image"}, {"properties", nlohmann::json::object()}},
               {{"type", "UIButton"},
                {"properties",
                 {{"isZoom", false}, {"distant", 0.3}, {"clickDistant", 2},
                  {"targetGraphic", {{"node", "btn"}, {"component", "Image"}}}}}}}}},
            {{"name", "txt"},
             {"components", {{{"type", "Text"}, {"properties", {{"text", "7"}}}}, {{"type", "UITextLabel"}}}}}}}}}};
    std::vector<Engine::AssetError> errors;
    auto asset = Engine::TemplateAsset::Parse(doc, "w", "test", "w.template.json", errors);
    ASSERT_TRUE(asset) << (errors.empty() ? "" : errors[0].Text());
    Engine::Node* copy = asset->Instantiate(nullptr);
    auto* button = copy->Find("btn")->GetComponent<UIButton>();
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isZoom);
    EXPECT_FLOAT_EQ(button->distant, 0.3f);
    EXPECT_FLOAT_EQ(button->clickDistant, 2);
    // The node and component pair resolves to the Image inside this copy.
    EXPECT_EQ(button->TargetGraphic(), copy->Find("btn")->GetComponent<Engine::Image>());
    auto* label = copy->Find("txt")->GetComponent<UITextLabel>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetText(), "7");

    nlohmann::json bad = doc;
    // Component 1 of the first child is the UIButton. Its real property is isZoom, so zoom is
    // unknown and must fail the parse with an error that names it.
    bad["root"]["children"][0]["components"][1]["properties"]["zoom"] = true;
    errors.clear();
    EXPECT_FALSE(Engine::TemplateAsset::Parse(bad, "w", "test", "w.template.json", errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].Text().find("zoom"), std::string::npos) << errors[0].Text();
}
