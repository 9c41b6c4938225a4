// The main window as the game opens it: the real template, booted through the start-up sequence.

#include "gameplay/EnteredGame.h"
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/ComponentTypes.h"
#include "app/GameEntry.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/GEvent.h"
#include "gameplay/FxMergeLightPool.h"
#include "config/G.h"
#include "gameplay/GameBallBase.h"
#include "gameplay/GameController.h"
#include "gameplay/GameLevelBase.h"
#include "gameplay/WindowGameMain.h"
#include "ui/UIButton.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "sdk/records/GUIInfoData.h"

using Game::WindowGameMain;

// Boots the game through its start-up sequence and tests the window that comes up, so the
// template, the level, the controller and the desktop host are the real ones. Tests call the
// window or send events, run simulated time, and read the nodes back by name.
class WindowGameMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = game.Enter("window");
        ASSERT_NE(window, nullptr);
        runtime = game.runtime.get();
    }

    // GoogleTest runs this even when the assertion in SetUp failed, so the game is left in that
    // case too.
    void TearDown() override { game.Leave(); }

    Engine::Node* Part(const std::string& name) const { return window->FindUI<Engine::Node>(name); }
    // A missing text gives a marker instead of a null access, so the comparison fails with a
    // readable message.
    std::string TextOf(const std::string& name) const {
        auto* t = window->FindUI<Engine::Text>(name);
        return t ? t->GetText() : "<no text>";
    }
    // Asks the window's own lookup first and then searches the tree below the window, which also
    // reaches images that the lookup does not return. A missing image and an image without a
    // sprite both give the marker.
    std::string SpriteOf(const std::string& name) const {
        auto* image = window->FindUI<Engine::Image>(name);
        if (!image) {
            Engine::Node* n = Below(window->GetNode(), name);
            image = n ? n->GetComponent<Engine::Image>() : nullptr;
        }
        return image && image->GetSprite() ? image->GetSprite()->name : "<no sprite>";
    }
    static Engine::Node* Below(Engine::Node* root, const std::string& name) { return Testing::Below(root, name); }

    Testing::EnteredGame game;
    // Borrowed from the entered game and filled in by SetUp, so it must not be used once the game
    // has been left.
    Engine::Runtime* runtime = nullptr;
    WindowGameMain* window = nullptr;
};

// Needs no running game, since both texts come from static functions of their arguments.
TEST(WindowGameMainTexts, LuckyDrawInfoAndWithdrawalPrompts) {
    // The text shows what is still missing: 400 less 120 is 280.
    EXPECT_EQ(WindowGameMain::LuckyDrawInfoText(120, 400), "再得<color=#FB7E3D> 280 </color>分, 即可获得额外提现机会");
    struct Case {
        int phase;
        const char* first;
        const char* second;
        std::string text;
    };
    // Phase 1 shows both values and phase 2 only the first. Phase 3 names the level after the
    // second value, so "4" announces level 5, and gives no text when that value is empty or not
    // whole. Phase 4 ignores both, and 0 and 5 give an empty text.
    const Case cases[] = {
        {1, "66.5", "300", "再赚<color=#DB8C4D>66.5</color>元\n可提现<color=#FB7E3D>300</color>元"},
        {2, "3", "", "今日再合成<color=#DB8C4D>3</color>个2048\n即可<color=#FB7E3D>提现</color>"},
        {3, "5", "4", "再领<color=#DB8C4D>5</color>个红包\n即可升级<color=#FB7E3D>5</color>级"},
        {3, "5", "4.5", ""},  // a level that is not whole is not announced
        {3, "5", "", ""},
        {4, "", "", "<size=30>当日已进入防沉迷，明日奖励翻倍</size>"},
        {0, "1", "2", ""},
        {5, "1", "2", ""},
    };
    for (const Case& c : cases) {
        Game::GUIInfoData data;
        data.phase = c.phase;
        data.firstValue = c.first;
        data.secondValue = c.second;
        // The message carries the second value because three of the cases share phase 3 and differ
        // only there.
        EXPECT_EQ(WindowGameMain::MoneyPromptText(data), c.text) << "phase " << c.phase << " " << c.second;
    }
}

// Checks the window as it stands after start-up, before any play: its named parts, what starts
// hidden, and the displays that follow the host's answers.
TEST_F(WindowGameMainTest, BindsTheWholeLayoutAndShowsTheBusinessDisplays) {
    // The names are a contract with the template: a node renamed or removed there fails here under
    // its own name.
    for (const char* name : {"root", "level_node", "ball_node", "tx_bubble", "pointer", "tmp_combo", "pointer_node",
                             "ground_node", "top", "bottom", "target_ball", "target_number", "btn_settings",
                             "fx_hit_sparks", "target_bubble_node", "circlemask", "fx_combo_bingo", "fx_combo_number",
                             "left", "right", "fx_score", "btn_withdrawal", "btn_withdrawal2", "fx", "bomb", "hammer",
                             "txt_money", "spine_redbagfly", "money_prompt", "txt_moneyprompt", "targetprompt",
                             "txt_targetprompt", "txt_goal_number", "txt_luckydraw_progress", "txt_luckydraw_info",
                             "luckydraw_bar", "fx_combine_sparks", "fx_bird", "bullet_screen", "menu_item_bullet",
                             "menu_item_task", "hand_icon1", "hand_icon2", "withdrawal"})
        EXPECT_NE(Part(name), nullptr) << name;
    // These four wait for an event of their own, so they must not be visible when the window
    // opens.
    EXPECT_FALSE(Part("tx_bubble")->ActiveSelf());
    EXPECT_FALSE(Part("spine_redbagfly")->ActiveSelf());
    EXPECT_FALSE(Part("targetprompt")->ActiveSelf());
    EXPECT_FALSE(Part("fx_combine_sparks")->ActiveSelf());

    // The level scene sits under the level node and the controller is on the window.
    ASSERT_NE(window->GameLevel(), nullptr);
    EXPECT_EQ(window->GameLevel()->GetNode()->Parent(), window->LevelNode());
    EXPECT_EQ(window->GetNode()->GetComponent<Game::GameController>(), Game::GameController::Instance());

    // The heartbeat has run: the first hand hint follows the host's answer, the prompt its guide text.
    const Game::Vendor& vendor = Game::Vendor::Instance();
    // The checks on the prompt and the score below rely on the business being open.
    ASSERT_TRUE(vendor.IsBusinessOpen());
    EXPECT_EQ(Part("hand_icon1")->ActiveSelf(), vendor.HasWithdraw());
    const auto guide = vendor.GetGuideTextData();
    ASSERT_TRUE(guide.has_value());
    EXPECT_TRUE(Part("money_prompt")->ActiveSelf());
    // The guide text comes from the host, so it goes through the same formatting function instead
    // of being compared with a fixed string.
    EXPECT_EQ(TextOf("txt_moneyprompt"), WindowGameMain::MoneyPromptText(*guide));

    // The lucky-draw display reads the host's score.
    window->UpdateLocalLuckyDraw(true);
    const int a = vendor.GetScore(), b = vendor.GetNextDrawScore();
    EXPECT_EQ(TextOf("txt_luckydraw_progress"), std::to_string(a) + "/" + std::to_string(b));
    EXPECT_EQ(TextOf("txt_luckydraw_info"), WindowGameMain::LuckyDrawInfoText(a, b));
    // The bar fills to score over goal, so 120 of 400 would give 0.3. A goal of zero or less
    // counts as a full bar, which also avoids dividing by zero.
    EXPECT_FLOAT_EQ(window->FindUI<Engine::Image>("luckydraw_bar")->GetFillAmount(),
                    b > 0 ? static_cast<float>(a) / static_cast<float>(b) : 1.0f);
}

TEST_F(WindowGameMainTest, MoneyRollsToTheNewBalanceOnTheMoneyEvent) {
    Game::UserMan& user = Game::UserMan::Instance();
    // The last shown amount is where the roll starts and the user's money is where it ends. Both
    // are set before the event, which starts the roll.
    user.SetLastMoney(1.0f);
    user.SetUserMoney(3.5f);
    GKIT::GEvent::Send(Game::G::InGame::USERMONEYEVENT);
    runtime->RunFor(0.5);
    const std::string midway = TextOf("txt_money");
    // Half a second in, the number must still be on its way. A display that jumped straight to the
    // balance would fail here.
    EXPECT_NE(midway, "3.50元");
    runtime->RunFor(0.6);
    // After 1.1 seconds the roll is over, and the amount is written with two decimals.
    EXPECT_EQ(TextOf("txt_money"), "3.50元");
}

TEST_F(WindowGameMainTest, TargetNumberIsScaledToFiftyHigh) {
    Game::GameController* c = Game::GameController::Instance();
    // Hidden first, so that seeing the ball afterwards proves that the update shows it again.
    window->HideTargetBall();
    EXPECT_FALSE(Part("target_ball")->ActiveSelf());
    window->UpdateTargetInfo(c->GetBallSprite(256), c->GetNumberSprite(256));
    EXPECT_TRUE(Part("target_ball")->ActiveSelf());
    EXPECT_EQ(SpriteOf("target_ball"), c->GetBallSprite(256)->name);
    const Engine::Rect native = c->GetNumberSprite(256)->rect;
    const Engine::Vec2 shown = Part("target_number")->Size();
    EXPECT_FLOAT_EQ(shown.y, 50.0f);
    // The height is fixed and the width keeps the sprite's proportions: a number drawn 120 by 100
    // would show as 60 by 50.
    EXPECT_NEAR(shown.x, native.size.x * 50.0f / native.size.y, 1e-3);
}

// Runs the same slide out and back for a loss and for a win. The two differ only in when the
// second callback comes, and the panels and the pointer must be restored after both.
TEST_F(WindowGameMainTest, BoardTransitionCallsBackOnTimeAndPutsThePanelsBack) {
    for (const bool winning : {false, true}) {
        SCOPED_TRACE(winning ? "winning" : "losing");
        Engine::Node* pointer = Part("pointer");
        // Switched on first, because the transition puts the pointer back in the state it found.
        pointer->SetActive(true);
        const double start = Engine::Time::ScaledTime();
        // Left empty until the callbacks run, so one that never comes is caught by the assertion
        // below and not read as a time of zero.
        std::optional<double> movedOut, completed;
        Engine::Node* floor = Game::GameController::Instance()->CurGameLevel()->GroundNode();
        const Engine::Vec2 floorAt = floor->AnchoredPosition();
        window->OnUIWinningOut([&] { movedOut = Engine::Time::ScaledTime() - start; },
                               [&] { completed = Engine::Time::ScaledTime() - start; }, winning);
        EXPECT_FALSE(pointer->ActiveSelf()) << "the pointer hides while the board moves";
        // Half of the half second that the panels take to move out, so they must be well on their
        // way but not yet reported as out.
        runtime->RunFor(0.25);
        EXPECT_GT(Part("top")->AnchoredPosition().y, 100.0f) << "the top panel slides up";
        EXPECT_LT(Part("bottom")->AnchoredPosition().y, -100.0f) << "the bottom panel slides down";
        // Fourteen quarter seconds after the first make 3.75 seconds in all, well past the latest
        // callback. The floor is checked at each step because a shift that was undone later would
        // not show at the end.
        for (int step = 0; step < 14; ++step) {
            EXPECT_EQ(floor->AnchoredPosition(), floorAt) << "the box keeps its floor, " << 0.25 + 0.25 * step << " s in";
            runtime->RunFor(0.25);
        }
        ASSERT_TRUE(movedOut && completed);
        // Callbacks run on frames, so a time may be late by up to a sixtieth of a second. The
        // small extra absorbs rounding, and the later callback is allowed two frames.
        const double frame = 1.0 / 60 + 1e-6;
        EXPECT_NEAR(*movedOut, 0.5, frame);
        // A win holds the board longer: the second callback comes 1.0 second after the first,
        // against 0.4 after a loss.
        EXPECT_NEAR(*completed, winning ? 1.5 : 0.9, 2 * frame);
        EXPECT_FLOAT_EQ(Part("top")->AnchoredPosition().y, 0.0f);
        EXPECT_FLOAT_EQ(Part("bottom")->AnchoredPosition().y, 0.0f);
        EXPECT_FLOAT_EQ(Part("left")->AnchoredPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(Part("bomb")->AnchoredPosition().y, WindowGameMain::kSkillInY);
        EXPECT_TRUE(pointer->ActiveSelf()) << "the pointer comes back as it was";
    }
}

TEST_F(WindowGameMainTest, MenusSlideOutAndBack) {
    window->HideMenu();
    // Long enough for the slide to finish, so the places below are end positions.
    runtime->RunFor(1.1);
    // At least 300, and a menu laid out as a row wider than that goes its own width and more.
    for (const char* menu : {"left", "right"}) {
        const float out = WindowGameMain::MenuOutX(Part(menu));
        EXPECT_GE(out, 300.0f) << menu;
        EXPECT_GT(out, Part(menu)->Size().x) << menu;
    }
    // The distance is the same kind of number for both sides, and the sign gives the direction:
    // left goes negative, right positive.
    EXPECT_FLOAT_EQ(Part("left")->AnchoredPosition().x, -WindowGameMain::MenuOutX(Part("left")));
    EXPECT_FLOAT_EQ(Part("right")->AnchoredPosition().x, WindowGameMain::MenuOutX(Part("right")));
    // The skill buttons leave downwards with the menus, from 114 to -114, and come back to 114.
    EXPECT_FLOAT_EQ(Part("hammer")->AnchoredPosition().y, -114.0f);
    window->ShowMenu();
    runtime->RunFor(1.1);
    EXPECT_FLOAT_EQ(Part("left")->AnchoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(Part("hammer")->AnchoredPosition().y, 114.0f);
}

// The hint moves between -68 and -130 and takes half a second each way, so a whole bob lasts one
// second.
TEST_F(WindowGameMainTest, HandHintBobsWhileShownAndStopsWhenHidden) {
    Engine::Node* hand = Part("hand_icon2");
    window->SetWithdraw2Hint(true);
    EXPECT_TRUE(hand->ActiveSelf());
    EXPECT_FLOAT_EQ(hand->LocalPosition().y, -68.0f);
    runtime->RunFor(0.5);
    // The position is sampled on a frame near the turning point, so it is compared with a margin
    // of 3.
    EXPECT_NEAR(hand->LocalPosition().y, -130.0f, 3.0f);
    runtime->RunFor(0.5);
    EXPECT_NEAR(hand->LocalPosition().y, -68.0f, 3.0f) << "it comes back and goes on";
    window->SetWithdraw2Hint(false);
    EXPECT_FALSE(hand->ActiveSelf());
    // Taken right after hiding. An animation left running on the hidden node would move it within
    // the next 0.3 seconds.
    const float y = hand->LocalPosition().y;
    runtime->RunFor(0.3);
    EXPECT_FLOAT_EQ(hand->LocalPosition().y, y);
}

TEST_F(WindowGameMainTest, ChainScoreFlightCallsBackAfterSevenTenths) {
    const double start = Engine::Time::ScaledTime();
    std::optional<double> called;
    window->ShowCombineAddExpFX({100, 100, 0}, [&] { called = Engine::Time::ScaledTime() - start; });
    // Sampled before the 0.7 second landing; the next step goes on to 0.9, after it.
    runtime->RunFor(0.3);
    EXPECT_TRUE(Part("fx_combine_sparks")->ActiveSelf()) << "the spark flies";
    runtime->RunFor(0.6);
    ASSERT_TRUE(called.has_value());
    EXPECT_NEAR(*called, 0.7, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(Part("fx_combine_sparks")->ActiveSelf()) << "the spark hides when it lands";
}

TEST_F(WindowGameMainTest, ComboNumbersAreClampedForTheWordAndTheNumber) {
    // 9 is above the range: the word takes its top form and the number stops at eight. A combo of
    // 1 is below it, with the lowest word and the number two.
    window->ShowComboNumber(9);
    EXPECT_EQ(SpriteOf("txt_combo_cn"), "txt_supperbingo_cn");
    EXPECT_EQ(SpriteOf("txt_combo_en"), "txt_supperbingo_en");
    EXPECT_EQ(SpriteOf("txt_number"), "txt_combo_eight");
    window->ShowComboNumber(1);
    EXPECT_EQ(SpriteOf("txt_combo_cn"), "txt_bingo_cn");
    EXPECT_EQ(SpriteOf("txt_number"), "txt_combo_two");
}

// Merges two real balls on the board and watches the window, which covers the way from the
// controller to the effects, and then checks that the effects end and are put away.
TEST_F(WindowGameMainTest, AMergeOnTheBoardPlaysItsEffectsInTheWindow) {
    Game::GameController* c = Game::GameController::Instance();
    Engine::Node* ground = c->CurGameLevel()->GroundNode();
    const float r = c->GetBallConfigByValue(2)->radius;
    // A ball rests with its centre one radius above the floor's top edge, and that edge is half
    // the floor's height above the floor's centre.
    const float y = ground->LocalPosition().y + ground->Size().y / 2 + r;
    // The centres are 1.8 radii apart, less than the 2 at which the balls would just touch, so
    // they meet at once.
    for (float x : {-200.0f, -200.0f + 1.8f * r}) {  // the colliders overlap
        Game::GameBallBase* ball = c->FetchBall(c->GetBallConfigByValue(2)->id);
        ball->SetActive(true);
        ball->SetLocalPosition({x, y});
        // Physics goes on last, when the ball already stands in its place.
        ball->SetPhysicsEnabled(true);
    }
    // Counts only direct children that are active themselves and whose names begin with the
    // prefix; rfind from position 0 can match nowhere but at the start.
    auto activeBelow = [](Engine::Node* parent, const std::string& prefix) {
        int n = 0;
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            Engine::Node* child = parent->GetChild(i);
            n += child->ActiveSelf() && child->Name().rfind(prefix, 0) == 0;
        }
        return n;
    };
    runtime->RunFor(0.5);
    EXPECT_EQ(activeBelow(window->FxNode(), "fx_merge_light_"), 1) << "one light on the merged ball";
    EXPECT_GE(activeBelow(Part("fx_score"), "score_item"), 1) << "a score text rises";
    runtime->RunFor(3.0);
    EXPECT_EQ(activeBelow(window->FxNode(), "fx_merge_light_"), 0) << "the light went back to its pool";
    EXPECT_EQ(activeBelow(Part("fx_score"), "score_item"), 0);
    // The lights are kept for reuse after the effect, so the pool has to hold idle ones again.
    EXPECT_GE(window->MergeLightPool()->IdleCount(), 4u);
}

TEST_F(WindowGameMainTest, TheSignInWheelAndFinalRewardButtonsShowWithTheirSwitchesAndOpenTheirPopups) {
    const Game::Vendor& vendor = Game::Vendor::Instance();
    // The expected visibility comes from the host's own switches, and the order of the rows is the
    // order in which the popups must open below.
    const struct {
        const char* name;
        bool shown;
    } buttons[] = {{"btn_signin", vendor.IsShowSign()}, {"btn_luckydraw", vendor.IsShowDraw()},
                   {"btn_finalreward", vendor.IsBusinessOpen()}};
    for (const auto& b : buttons) {
        auto* button = window->FindUI<Game::UIButton>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->GetNode()->ActiveSelf(), b.shown) << b.name;
    }
    // The hooks are static and outlive this window. The replacements capture a local list, so the
    // saved ones go back before the test ends.
    const auto saved = WindowGameMain::features;
    std::vector<std::string> opened;
    WindowGameMain::features.openSignIn = [&] { opened.push_back("signin"); };
    WindowGameMain::features.openLuckyDraw = [&] { opened.push_back("luckydraw"); };
    WindowGameMain::features.openFinalReward = [&] { opened.push_back("finalreward"); };
    // A press and release runs a button's action.
    for (const auto& b : buttons) {
        auto* button = window->FindUI<Game::UIButton>(b.name);
        // The action needs the whole gesture, so both halves are sent to the button.
        button->OnPointerDown({});
        button->OnPointerUp({});
    }
    WindowGameMain::features = saved;
    EXPECT_EQ(opened, (std::vector<std::string>{"signin", "luckydraw", "finalreward"}));
}

// Hidden items must give up their place and the shown ones move up in child order. Showing them
// again has to restore the full layout.
TEST_F(WindowGameMainTest, AHiddenLeftMenuItemLeavesNoGap) {
    Engine::Node* items = window->GetNode()->Find("left/items");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->ChildCount(), 4u);
    std::vector<Engine::Vec2> places;
    // Records the four places with everything shown, which serve as the slots for both layouts
    // below.
    for (size_t i = 0; i < items->ChildCount(); ++i) {
        ASSERT_TRUE(items->GetChild(i)->ActiveSelf()) << "the desktop host shows every item";
        places.push_back(items->GetChild(i)->AnchoredPosition());
    }
    // Hiding the first and third leaves items 1 and 3, which must take slots 0 and 1. The test
    // asks for the new layout itself after changing the items.
    items->GetChild(0)->SetActive(false);
    items->GetChild(2)->SetActive(false);
    window->FlowMenu();
    EXPECT_EQ(items->GetChild(1)->AnchoredPosition(), places[0]);
    EXPECT_EQ(items->GetChild(3)->AnchoredPosition(), places[1]);
    items->GetChild(0)->SetActive(true);
    items->GetChild(2)->SetActive(true);
    window->FlowMenu();
    for (size_t i = 0; i < items->ChildCount(); ++i) EXPECT_EQ(items->GetChild(i)->AnchoredPosition(), places[i]) << i;
}
