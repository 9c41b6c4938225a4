// The first-run guides on a headless board: which popup the level start opens, what their taps
// store and show, and the target ball's withdrawal prompt; and, over the real main window at every
// screen shape, where their panels lie.

#include "gameplay/BoardFixture.h"
#include "gameplay/EnteredGame.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/input/CanvasScaler.h"
#include "gameplay/GameLevelBase.h"
#include "engine/ui/Text.h"
#include "guides/PopupGuides.h"
#include "player/UserBusiness.h"
#include "sdk/VantaBusiSDKStub.h"
#include "sdk/Vendor.h"
#include "sdk/records/GUIInfoData.h"
#include "ui/UIButton.h"

namespace {

using namespace Game;

// The player record's business switch, as the host would answer it.
class OpenBusiness final : public UserBusiness {
public:
    // The answer is fixed at construction, so a test that wants the other answer makes a new
    // object and starts UserMan again with it.
    explicit OpenBusiness(bool open) : _open(open) {}
    // The handler is dropped and FetchMoney does nothing, so no balance reaches the game through
    // this double.
    void SetMoneyHandler(std::function<void(float)>) override {}
    void FetchMoney() override {}
    bool IsOpenBusiness() override { return _open; }
    std::optional<Engine::DateTime> ServerDate() override { return std::nullopt; }

private:
    bool _open;
};

// Works on process-wide singletons and a static switch, so whatever a test changes there outlives
// it unless TearDown puts it back.
class GuidesTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        ConnectGuides();
        // Read before the test body can change it; TearDown writes this value back.
        _guideSwitch = VantaBusiSDKStub::GuideSwitch();
    }
    void TearDown() override {
        VantaBusiSDKStub::GuideSwitch(_guideSwitch);
        // Popups are closed while the base fixture's board still stands, the reverse of the order
        // in SetUp.
        UIMan::Instance().CloseAllPopups();
        BoardFixture::TearDown();
    }

    // A level start as the game makes it, until the guide that opens has finished opening.
    void StartLevel(int id) {
        controller->StartLevel(GameConfig::Instance()->levels.Get(id), false);
        // The 0.7 s on top of the entry time covers the popup's opening, so callers can tap its
        // buttons straight after this returns.
        runtime.RunFor(GameController::kEnterSeconds + 0.7);
    }
    // Tests compare the whole list, so an unexpected extra popup fails them just as a missing one
    // does.
    std::vector<std::string> Popups() const {
        std::vector<std::string> names;
        for (WindowBase* p : UIMan::Instance().OpenPopups()) names.push_back(p->Name());
        return names;
    }
    // A failed ASSERT here leaves this helper, not the calling test, which runs on with the tap
    // not made.
    static void Click(WindowBase* popup, const char* name) {
        ASSERT_NE(popup, nullptr);
        auto* button = popup->FindUI<UIButton>(name);
        ASSERT_NE(button, nullptr) << name;
        // The handlers are called directly, with no screen position, so a tap works here even if
        // something else covers the button.
        button->OnPointerDown({});
        button->OnPointerUp({});
    }

    // The initial value is a placeholder; SetUp overwrites it before a test runs.
    bool _guideSwitch = true;
};

TEST_F(GuidesTest, WithTheWithdrawalGuideOffTheHandHintOpensAtOnceAndItsCloseMarksBothFlags) {
    // Set before the level starts, because the start is what picks the guide to open.
    VantaBusiSDKStub::GuideSwitch(false);
    StartLevel(1);
    EXPECT_EQ(Popups(), std::vector<std::string>{"popup_guide_hand"});
    EXPECT_TRUE(view->targetSprites.empty()) << "a new player's level starts without its target";

    Click(UIMan::Instance().FindPopup<PopupGuideHand>(), "btn_close");
    EXPECT_TRUE(UserMan::Instance().IsGuideHandFinished());
    EXPECT_EQ(Engine::Settings::Instance().GetInt("guide_hand_finished", 0), 1) << "stored at once";
    EXPECT_FALSE(UserMan::Instance().IsGuideBallFinished()) << "the ball flag waits a second";
    // No time has run since the tap: the icon appears within the close itself, while the ball flag
    // is still pending.
    ASSERT_EQ(view->targetSprites.size(), 1u) << "level 1's target is not 32: the icon only";
    runtime.RunFor(0.5);
    EXPECT_FALSE(UserMan::Instance().IsGuideBallFinished());
    // 0.5 + 0.6 = 1.1 s after the tap, just past the one-second wait.
    runtime.RunFor(0.6);
    EXPECT_TRUE(UserMan::Instance().IsGuideBallFinished());
    EXPECT_EQ(view->guideEnds, 1) << "the window hears that the guides are over";
    EXPECT_TRUE(Popups().empty()) << "no ball popup for a target other than 32";
}

TEST_F(GuidesTest, WithTheWithdrawalGuideOnTheOfferComesFirstAndItsRewardTapLeadsToTheHandHint) {
    VantaBusiSDKStub::GuideSwitch(true);
    StartLevel(1);
    ASSERT_EQ(Popups(), std::vector<std::string>{"popup_guide_withdraw"});
    auto* offer = UIMan::Instance().FindPopup<PopupGuideWithdraw>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->FindUI<Engine::Text>("txt_info")->GetText(),
              "合成<color=#FF0000>" + std::to_string(Vendor::Instance().GuideWithdrawFirstNum()) + "</color>个球球");
    EXPECT_EQ(offer->FindUI<Engine::Text>("txt_reward")->GetText(), Vendor::Instance().GuideWithdrawReward() + "元");
    Click(offer, "btn_reward");
    // Time for the offer to close and the hand hint to open in its place.
    runtime.RunFor(0.6);
    EXPECT_EQ(Popups(), std::vector<std::string>{"popup_guide_hand"}) << "the hand hint replaces the offer";

    Click(UIMan::Instance().FindPopup<PopupGuideHand>(), "btn_close");
    // Twice the one-second wait that sets the ball flag when the withdrawal guide is off, so a
    // flag still unset here is not merely late.
    runtime.RunFor(2);
    EXPECT_TRUE(UserMan::Instance().IsGuideHandFinished());
    EXPECT_FALSE(UserMan::Instance().IsGuideBallFinished()) << "left to the merge count";
    EXPECT_EQ(view->guideEnds, 0);
}

TEST_F(GuidesTest, ATargetOf32FliesTheBallIntoTheBubbleThenShowsTheTarget) {
    VantaBusiSDKStub::GuideSwitch(false);
    // Must be in place before the hand hint closes, since that tap opens the ball popup, which
    // takes its destination from here: y 6.0 + 0.4 = 6.4.
    view->targetBubblePos = {1.0f, 6.0f, 0};
    StartLevel(3);
    Click(UIMan::Instance().FindPopup<PopupGuideHand>(), "btn_close");
    // Looked up with no time run in between: the tap on the hand hint opens this popup at once.
    auto* ball = UIMan::Instance().FindPopup<PopupGuideBall>();
    ASSERT_NE(ball, nullptr) << "level 3's target is 32";
    EXPECT_EQ(ball->levelConfig.targetValue, 32);
    EXPECT_FLOAT_EQ(ball->TargetPos().y, 6.4f) << "raised by 0.4";
    EXPECT_EQ(ball->TargetTransform()->Size(), PopupGuideBall::initialSize);
    EXPECT_TRUE(view->targetSprites.empty()) << "the popup shows the target itself";
    runtime.RunFor(0.6);  // open
    runtime.RunFor(0.7);  // the first move and the pause
    // 1.3 s after the tap the ball has its final size but has yet to land; the next second brings
    // the landing and the close.
    EXPECT_EQ(ball->TargetTransform()->Size(), PopupGuideBall::targetSize);
    runtime.RunFor(1.0);
    EXPECT_EQ(view->targetSprites.size(), 1u) << "the icon once the ball has landed";
    EXPECT_TRUE(Popups().empty()) << "the popup closes at the end of its flight";
}

TEST_F(GuidesTest, ThePromptByPhase) {
    struct Case {
        int phase;
        std::string text;
    };
    // Phase 2 uses the first value alone and phase 5 neither, though each case is given both; 4
    // and -1 stand for phases with no text.
    const Case cases[] = {
        {1, "合成球球再赚<#DC7A14>66.5</color>元\r\n即可提现<#DC7A14>300</color>元"},
        {2, "今日再领<#DC7A14>66.5</color>次红包\r\n即可提现"},
        {3, "再领取<#DC7A14>66.5</color>个红包\r\n即可升级<#DC7A14>300</color>级"},
        {5, "合成球球获得<#DC7A14>现金奖励</color>\r\n满足条件后可以<#DC7A14>提现</color>"},
        {4, ""},
        {-1, ""},
    };
    for (const Case& c : cases) {
        GUIInfoData info;
        info.phase = c.phase;
        info.firstValue = "66.5";
        info.secondValue = "300";
        EXPECT_EQ(PopupGuideBall::PromptText(info), c.text) << c.phase;
    }
}

TEST_F(GuidesTest, ThePromptPanelShowsOnlyWithTheBusinessOpenAndAPhaseToShow) {
    struct Case {
        bool business;
        int phase;
        bool shown;
    };
    // The first and last cases share phase 1, so the business switch alone accounts for their
    // different results.
    for (const Case c : {Case{true, 1, true}, Case{true, 4, false}, Case{true, -1, false}, Case{false, 1, false}}) {
        // The business is swapped while UserMan is shut down, and Init then starts it with the new
        // one; the assertion below confirms that the swap took.
        UserMan::Instance().Shutdown();
        UserMan::Instance().SetBusiness(std::make_shared<OpenBusiness>(c.business));
        UserMan::Instance().Init();
        ASSERT_EQ(UserMan::Instance().IsOpenBusiness(), c.business);
        auto* popup = UIMan::Instance().OpenPopup<PopupGuideBall>(G::Address::PopupGuideBall);
        ASSERT_NE(popup, nullptr);
        Engine::Node* bg = popup->FindUI<Engine::Node>("icon_bg");
        EXPECT_FALSE(bg->ActiveSelf()) << "hidden at set-up";
        GUIInfoData info;
        info.phase = c.phase;
        info.firstValue = "1";
        popup->ShowWithdrawPrompt(info);
        EXPECT_EQ(bg->ActiveSelf(), c.shown) << "business " << c.business << ", phase " << c.phase;
        // Each round closes its popup and lets a moment pass, so the next round's hidden-at-set-up
        // check is not made on a panel this round has shown.
        popup->CloseDirectly(false);
        runtime.RunFor(0.1);
    }
}

TEST_F(GuidesTest, WithTheBusinessOffTheBallPopupAnimatesWithoutAPrompt) {
    UserMan::Instance().Shutdown();
    UserMan::Instance().SetBusiness(std::make_shared<OpenBusiness>(false));
    UserMan::Instance().Init();
    auto* popup = UIMan::Instance().OpenPopup<PopupGuideBall>(G::Address::PopupGuideBall);
    ASSERT_NE(popup, nullptr);
    // Opened without a level start, so the level and the destination that the flight needs are
    // handed over here.
    popup->InitData(*GameConfig::Instance()->levels.Get(3), {0, 5, 0});
    Engine::Node* bg = popup->FindUI<Engine::Node>("icon_bg");
    // Taken as a copy before time runs, to compare with the ball's later position.
    const Engine::Vec3 start = popup->TargetTransform()->WorldPosition();
    // Has to stay shorter than the flight: the popup closes itself at the end, and the lines below
    // still read from it.
    runtime.RunFor(1.0);
    EXPECT_FALSE(bg->ActiveSelf()) << "no prompt while the business is off";
    EXPECT_NE(popup->TargetTransform()->WorldPosition().y, start.y) << "the ball flies all the same";
}

// ---------------------------------------------------------------- over the real main window

struct Shape {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    float width, height;
};

// Enters the real game anew for each shape and measures in world coordinates, where the popup's
// panels and the board can be compared directly.
class GuideLayout : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        // Comes before Enter, so the window is built for this shape from the start.
        Engine::CanvasScaler::SetCurrentScreen({GetParam().width, GetParam().height});
        window = game.Enter("guide-layout");
        ASSERT_NE(window, nullptr);
        // Clears whatever entering the game opened, leaving the guide under test as the one popup.
        UIMan::Instance().CloseAllPopups();
        game.runtime->RunFor(0.5);
    }
    void TearDown() override {
        game.Leave();
        // The screen size is static and would otherwise carry over into later tests.
        Engine::CanvasScaler::SetCurrentScreen(Engine::CanvasScaler::kReferenceResolution);
    }

    // The lowest and highest world y of a node's rectangle.
    static std::pair<float, float> Span(const Engine::Node* n) {
        // Taking the minimum and maximum over the corners makes the result independent of their
        // order.
        float lo = n->GetWorldCorners()[0].y, hi = lo;
        for (const auto& c : n->GetWorldCorners()) lo = std::min(lo, c.y), hi = std::max(hi, c.y);
        return {lo, hi};
    }

    // The guide's panels lie under the dead line (so the waiting ball and the line stay in sight)
    // and above the bottom panel.
    void ExpectBetweenTheDeadLineAndTheBottomPanel(WindowBase* popup, std::initializer_list<const char*> parts) {
        ASSERT_NE(popup, nullptr);
        // Lets the opening animation finish, as positions measured during it would not be the
        // resting ones.
        game.runtime->RunFor(0.6);
        GameLevelBase* level = window->GameLevel();
        ASSERT_NE(level, nullptr);
        const float deadY = level->DeadNode()->WorldPosition().y;
        // The second value of the span is the panel's upper edge.
        const float bottomTop = Span(Testing::Below(window->GetNode(), "bottom")).second;
        for (const char* name : parts) {
            Engine::Node* part = Testing::Below(popup->GetNode(), name);
            ASSERT_NE(part, nullptr) << name;
            const auto [lo, hi] = Span(part);
            // Both comparisons are strict, so a part that just touches the line or the panel fails
            // too.
            EXPECT_LT(hi, deadY) << name << " reaches over the dead line";
            EXPECT_GT(lo, bottomTop) << name << " reaches into the bottom panel";
        }
    }

    Testing::EnteredGame game;
    WindowGameMain* window = nullptr;
};

TEST_P(GuideLayout, TheHandHintLeavesTheWaitingBallAndTheDeadLineInSight) {
    ExpectBetweenTheDeadLineAndTheBottomPanel(UIMan::Instance().OpenPopup<PopupGuideHand>(G::Address::PopupGuideHand),
                                              {"tip", "demo", "btn_close"});
}

TEST_P(GuideLayout, TheTargetBallsPromptLeavesTheWaitingBallAndTheDeadLineInSight) {
    auto* popup = UIMan::Instance().OpenPopup<PopupGuideBall>(G::Address::PopupGuideBall);
    ASSERT_NE(popup, nullptr);
    // Uses the window's own bubble position, so the popup is set up as it would be on this screen
    // shape.
    popup->InitData(*GameConfig::Instance()->levels.Get(3), window->TrageBubbleNodePos());
    ExpectBetweenTheDeadLineAndTheBottomPanel(popup, {"icon_bg"});
}

// Height to width runs from 1.33 (pad, 2048/1536) to 2.22 (long, 2400/1080). "small" has the
// proportions of "design", 1.78, at fewer pixels, so it varies the scale alone.
INSTANTIATE_TEST_SUITE_P(Shapes, GuideLayout,
                         ::testing::Values(Shape{"phone", 1080, 2340}, Shape{"long", 1080, 2400}, Shape{"pad", 1536, 2048},
                                           Shape{"design", 1080, 1920}, Shape{"small", 720, 1280},
                                           Shape{"phone18by9", 1080, 2160}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
