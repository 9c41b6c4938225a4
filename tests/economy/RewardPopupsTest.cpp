// The reward popups: what each shows, what its buttons ask, and how it opens and closes.

#include "economy/RedPacketFixture.h"

#include <cmath>

#include "economy/PopupCombineMoney.h"
#include "economy/PopupMoney.h"
#include "economy/PopupNewMoney.h"
#include "economy/PopupSuperMoney.h"
#include "economy/UIMoneyProgress.h"
#include "economy/ViewUserMoneyInfo.h"
#include "economy/ViewUserLevelInfo.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/GEvent.h"
#include "gameplay/WindowGameMain.h"
#include "ui/UIButton.h"

namespace Game {
namespace {

// Drives the reward popups as a player would: a scripted offer opens one, named nodes are read or
// tapped, and Run moves the clock past animations and timers. RewardRequests shows what a tap
// asked of the host, and Popups shows which windows are still open. Balance and level live in the
// user record, so tests set them before the offer arrives.
class RewardPopupsTest : public RedPacketFixture {
protected:
    // A missing text node yields a marker holding its name, so a comparison fails readably instead
    // of dereferencing null.
    static std::string TextOf(const ViewBase* view, const char* name) {
        auto* t = view->FindUI<Engine::Text>(name);
        return t ? t->GetText() : "<no text " + std::string(name) + ">";
    }
    // A node under a hidden parent counts as hidden. So does a missing node, which means an
    // EXPECT_FALSE on a mistyped name would pass.
    static bool Shown(const ViewBase* view, const char* name) {
        Engine::Node* n = view->FindUI<Engine::Node>(name);
        return n && n->ActiveInHierarchy();
    }
    // Calls the click handler directly. The assertion returns from Tap alone, so the calling test
    // carries on after a missing button.
    static void Tap(const ViewBase* view, const char* name) {
        auto* b = view->FindUI<UIButton>(name);
        ASSERT_NE(b, nullptr) << name;
        b->OnPointerClick({});
    }
    bool Flying() const {
        Engine::Node* fly = WindowGameMain::Instance()->FindUI<Engine::Node>("spine_redbagfly");
        return fly && fly->ActiveSelf();
    }
    // The false before antiMode keeps this the ordinary combine popup; true there opens the
    // HuanChong one, although both come from kCombine.
    PopupCombineMoney* OpenCombine(double value = 1.87, bool antiMode = false) {
        Offered(Offer(kCombine, "combo", value, true, false, antiMode));
        return Popup<PopupCombineMoney>();
    }
    // Returns a reference, so assignments through it change the live user record that the popups
    // read and level up.
    UserData& Record() { return UserMan::Instance().UserData(); }
};

// ---------------------------------------------------------------- combine

TEST_F(RewardPopupsTest, TheCombinePopupShowsTheAmountAndWhatIsLeftToEarnBeforeTheThreshold) {
    // What is left counts the offer as already earned: 300 - 100.35 - 1.87 = 197.78. The progress
    // line uses the balance alone: 100.35 / 300 = 33.45%.
    UserMan::Instance().SetUserMoney(100.35f);
    PopupCombineMoney* popup = OpenCombine(1.87, true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextOf(popup, "txt_money"), "1.87元");
    EXPECT_EQ(TextOf(popup, "txt_rest_info"), "再赚 197.78元\n可提现 300元");
    EXPECT_TRUE(Shown(popup, "anti_addictive"));
    ASSERT_TRUE(Shown(popup, "money_progress"));
    ASSERT_NE(popup->MoneyInfo(), nullptr);
    EXPECT_EQ(TextOf(popup->MoneyInfo(), "txt_money"), "100.35元");
    EXPECT_EQ(TextOf(popup->MoneyInfo(), "txt_progress"), "33.45%");
    EXPECT_NEAR(popup->MoneyInfo()->FindUI<Engine::Image>("bar")->GetFillAmount(), 100.35f / 300, 1e-4);
    EXPECT_EQ(popup->redpacketData.Config.configId, "combo");
}

TEST_F(RewardPopupsTest, ABalanceThatWithTheOfferReachesTheThresholdHidesTheMoneyLines) {
    // The three pairs reach the threshold exactly (298 + 2 = 300), pass it with the offer (299.5 +
    // 3 = 302.5), and start above it (350).
    for (const auto& [money, value] : {std::pair{298.0f, 2.0}, {299.5f, 3.0}, {350.0f, 0.5}}) {
        SCOPED_TRACE(money);
        UserMan::Instance().SetUserMoney(money);
        PopupCombineMoney* popup = OpenCombine(value);
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(Shown(popup, "money_progress"));
        EXPECT_FALSE(Shown(popup, "txt_rest_info"));
        EXPECT_FALSE(Shown(popup, "anti_addictive"));
        // With no line to show, the buttons come up under the amount and the panel closes up.
        Engine::Node* amount = popup->FindUI<Engine::Node>("txt_money")->Parent();
        Engine::Node* video = popup->FindUI<UIButton>("btn_reward")->GetNode();
        Engine::Node* direct = popup->FindUI<UIButton>("btn_receive")->GetNode();
        Engine::Node* panel = amount->Parent();
        // World corners: [0] bottom-left, [1] top-left.
        const auto bottom = [](const Engine::Node* n) { return n->GetWorldCorners()[0].y; };
        const auto top = [](const Engine::Node* n) { return n->GetWorldCorners()[1].y; };
        // Converts world distances to the panel's own units, so the limits below do not depend on
        // the window's scale. A panel 600 units high that spans 3 in world space gives 200 units
        // per world unit. The fallback of 1 avoids dividing by zero when the panel has no height.
        const float unit = top(panel) - bottom(panel) > 0 ? panel->Size().y / (top(panel) - bottom(panel)) : 1;
        // Positive when the video button's top lies below the amount's bottom edge; an overlap
        // would make it negative.
        const float gap = (bottom(amount) - top(video)) * unit;
        EXPECT_GT(gap, 0.0f);
        EXPECT_LT(gap, 100.0f) << "an empty gap between the amount and the buttons";
        EXPECT_GE(bottom(direct), bottom(panel)) << "the button leaves the panel";
        EXPECT_LT((bottom(direct) - bottom(panel)) * unit, 120.0f) << "an empty panel foot";
        popup->CloseDirectly(false);
    }
}

// One record before the popup opens and what is expected after it: the level reached, and whether
// the level line shows, which in these rows happens exactly when a level was gained.
struct LevelRow {
    int level, exp;
    int levelAfter;
    bool lineShown;
};

// Opening the popup itself applies the level gain, so each row writes the record first. With level
// 3 and 100 experience, the 15 that level 5 needs is covered too, yet the result is 4. At 28, 1000
// experience exceeds the 435 for level 29, but the limit holds the level.
TEST_F(RewardPopupsTest, TheCombinePopupGainsAtMostOneLevelAndNoneFromTheLimitOn) {
    const LevelRow rows[] = {
        {0, 0, 0, false},     // level 1 needs 1
        {0, 1, 1, true},      //
        {3, 100, 4, true},    // enough for many levels: one per popup
        {27, 406, 28, true},  // 27 is below the limit
        {28, 1000, 28, false},
        {29, 1000, 29, false},  // no row after the table's last
    };
    for (const LevelRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.level) + "/" + std::to_string(row.exp));
        Record().userLevel = row.level;
        Record().userLevelExp = row.exp;
        PopupCombineMoney* popup = OpenCombine();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Record().userLevel, row.levelAfter);
        EXPECT_EQ(Record().userLevelExp, row.exp) << "experience is never spent";
        EXPECT_EQ(Shown(popup, "level_info"), row.lineShown);
        // Closing before the next row keeps the next lookup from finding this row's popup.
        popup->CloseDirectly(false);
    }
}

TEST_F(RewardPopupsTest, TheLevelLineShowsBothLevelsFillsItsBarAndCongratulatesOrCountsWhatIsLeft) {
    Record().userLevel = 3;
    // 12 covers the 10 for level 4, so the popup shows 4 and 5, and the bar fills towards the next
    // level: 12 / 15 = 0.8.
    Record().userLevelExp = 12;  // level 4 needs 10, level 5 needs 15
    PopupCombineMoney* popup = OpenCombine();
    ViewUserLevelInfo* info = popup->LevelInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(TextOf(info, "txt_cur_level"), "Lv4");
    EXPECT_EQ(TextOf(info, "txt_next_level"), "Lv5");
    EXPECT_EQ(TextOf(info, "txt_level_info"), "恭喜您的用户等级达到 <color=#FEC70B>4</color> 级");
    auto* bar = info->FindUI<Engine::Image>("bar");
    // Must be read before the clock moves, because the fill is animated; 0.4 seconds later it has
    // reached its final value.
    EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0) << "the bar starts empty";
    Run(0.4);
    EXPECT_FLOAT_EQ(bar->GetFillAmount(), 12.0f / 15.0f);
    popup->CloseDirectly(false);

    Record().userLevel = 27;
    // 410 lifts 27 to 28, and this time the line counts what is left: 435 - 410 = 25 packets to
    // level 29.
    Record().userLevelExp = 410;  // level 28 needs 406, level 29 needs 435
    popup = OpenCombine();
    ASSERT_NE(popup->LevelInfo(), nullptr);
    EXPECT_EQ(TextOf(popup->LevelInfo(), "txt_level_info"),
              "还需领取 <color=#FEC70B>25</color> 个红包升到 <color=#FEC70B>29</color> 级");
}

TEST_F(RewardPopupsTest, TheCombineButtonsTakeThePacketOnceAndTheCloseButtonDoesNothing) {
    PopupCombineMoney* popup = OpenCombine();
    // The popup must still be open after this tap, as the list of popups confirms; it can only be
    // left by taking the packet.
    Tap(popup, "btn_close");
    EXPECT_TRUE(RewardRequests().empty());
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_combine_money"}));
    // The first tap decides the answer: the repeated tap and the later video tap add no request,
    // so the single entry has its video flag false.
    Tap(popup, "btn_receive");
    Tap(popup, "btn_receive");
    Tap(popup, "btn_reward");
    EXPECT_EQ(RewardRequests(), (std::vector<std::pair<std::string, bool>>{{"combo", false}})) << "one answer per popup";
    EXPECT_EQ(Man().GetCombineRewardState(), CombineRewardState::Normal);
    // Taking the packet leaves a callback with the manager. Running it by hand plays the part of
    // the host's answer, and that is what closes the popup.
    ASSERT_TRUE(Man().OnComboCallBack);
    Man().OnComboCallBack();
    Run(0.5);
    EXPECT_TRUE(Popups().empty());

    // A fresh popup accepts an answer again, so the one-answer rule belongs to the popup instance
    // and not to the offer id, which is the same here.
    popup = OpenCombine();
    Tap(popup, "btn_reward");
    EXPECT_EQ(RewardRequests().back(), (std::pair<std::string, bool>{"combo", true}));
    EXPECT_EQ(Man().GetCombineRewardState(), CombineRewardState::Ad);
}

// ---------------------------------------------------------------- super, target, new, HuanChong

TEST_F(RewardPopupsTest, TheSuperAndTargetCloseButtonsShowOnlyAfterTwoSeconds) {
    // Both popups follow the same timing, so they are handled through the common window type. The
    // checks at 1.9 and 2.1 seconds bracket the two-second delay.
    for (int source : {kLucky, kTarget}) {
        SCOPED_TRACE(source);
        Offered(Offer(source, "s"));
        ASSERT_EQ(Popups().size(), 1u);
        WindowBase* popup = UIMan::Instance().OpenPopups().front();
        EXPECT_FALSE(Shown(popup, "btn_close"));
        Run(1.9);
        EXPECT_FALSE(Shown(popup, "btn_close"));
        Run(0.2);
        EXPECT_TRUE(Shown(popup, "btn_close"));
        Tap(popup, "btn_close");
        Run(0.5);
        EXPECT_TRUE(Popups().empty());
        // Closing declines the offer without asking the host for anything.
        EXPECT_TRUE(RewardRequests().empty());
    }
}

TEST_F(RewardPopupsTest, TheSuperTargetAndNewPopupsTakeTheirPacketWithAVideo) {
    int tutorialDone = 0;
    // The handler captures a local counter by reference, so the same object is released at the end
    // of the test, before the counter goes away.
    const GKIT::EventCallback onTutorial([&tutorialDone](const std::any&) { ++tutorialDone; });
    GKIT::GEvent::Bind(PopupNewMoney::kTutorialFinishEvent, onTutorial);
    struct Row {
        int source;
        const char* button;
        // Points at the manager's callback member for this source, letting one loop check three
        // different slots through Man().*slot.
        RedPacketMan::Action RedPacketMan::*slot;
    };
    const Row rows[] = {{kLucky, "btn_receive", &RedPacketMan::OnSuperCallBack},
                        {kTarget, "btn_receive", &RedPacketMan::OnTargetCallBack},
                        {kNew, "btn_reward", &RedPacketMan::OnNewCallBack}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        // Recorded calls are dropped so that the request list compared below holds this row's
        // request alone.
        busi->calls.clear();
        Offered(Offer(row.source, "v" + std::to_string(row.source)));
        ASSERT_EQ(Popups().size(), 1u);
        WindowBase* popup = UIMan::Instance().OpenPopups().front();
        Tap(popup, row.button);
        EXPECT_EQ(RewardRequests(), (std::vector<std::pair<std::string, bool>>{{"v" + std::to_string(row.source), true}}));
        ASSERT_TRUE(Man().*row.slot) << "the popup's close operation waits for the answer";
        // The order matters: the tap sends the request and fills the slot, then the answer closes
        // the popup and starts the flying packet.
        Send(Answer(row.source));
        Run(0.5);
        EXPECT_TRUE(Popups().empty());
        EXPECT_TRUE(Flying());
        // Lets the flight finish; otherwise Flying could be true in the next row because of this
        // one.
        Run(2);
    }
    EXPECT_EQ(tutorialDone, 1) << "only the new player's packet ends the tutorial";
    GKIT::GEvent::Release(PopupNewMoney::kTutorialFinishEvent, onTutorial);
}

TEST_F(RewardPopupsTest, TheNewPlayerPopupShowsTheOfferAndBouncesIn) {
    Offered(Offer(kNew, "n", 0.3));
    auto* popup = Popup<PopupNewMoney>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextOf(popup, "txt_money"), "0.30元");
    Engine::Node* root = popup->FindUI<Engine::Node>("root");
    // Read before any time passes, since the scale grows during the opening animation and settles
    // at exactly 1 within 0.6 seconds.
    EXPECT_LT(root->LocalScale().x, 0.5f) << "starts small";
    Run(0.6);
    EXPECT_FLOAT_EQ(root->LocalScale().x, 1.0f);
    Tap(popup, "btn_close");
    Run(0.5);
    EXPECT_TRUE(Popups().empty());
}

// Both reward buttons ask for the packet with a video and set the Ad state, while skip asks
// without one and sets Normal.
TEST_F(RewardPopupsTest, TheHuanChongButtonsTakeThePacketWithOrWithoutVideo) {
    struct Row {
        const char* button;
        bool video;
        CombineRewardState state;
    };
    for (const Row& row : {Row{"btn_reward", true, CombineRewardState::Ad}, Row{"btn_reward2", true, CombineRewardState::Ad},
                           Row{"btn_skip", false, CombineRewardState::Normal}}) {
        SCOPED_TRACE(row.button);
        busi->calls.clear();
        // Starts from a state no row expects, so a button that failed to set it could not pass on
        // the value left by the previous row.
        Man().SetCombineRewardState(CombineRewardState::NoUI);
        Offered(Offer(kCombine, "hc", 1, true, true));
        auto* popup = UIMan::Instance().FindPopup<PopupHuanChongMoney>();
        ASSERT_NE(popup, nullptr);
        Tap(popup, row.button);
        EXPECT_EQ(RewardRequests(), (std::vector<std::pair<std::string, bool>>{{"hc", row.video}}));
        EXPECT_EQ(Man().GetCombineRewardState(), row.state);
        // No answer is sent in this loop, so the popup is closed by hand before the same offer is
        // made again.
        popup->CloseDirectly(false);
    }
    Offered(Offer(kCombine, "hc", 1, true, true));
    auto* popup = UIMan::Instance().FindPopup<PopupHuanChongMoney>();
    ASSERT_NE(popup, nullptr);
    int beforeClose = 0;
    // The hook is counted right after the tap, before the clock runs: it fires at the start of
    // closing, and the window is gone half a second later.
    popup->BeforeCloseHandle = [&beforeClose] { ++beforeClose; };
    Tap(popup, "btn_close");
    EXPECT_EQ(beforeClose, 1) << "the close button closes with the before-close hook";
    Run(0.5);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(RewardPopupsTest, TheFailPopupShowsTheBalanceAndItsBarNeverLooksFull) {
    // The fill is the balance over 300, held between 0 and 0.97. 150 gives 0.5 and 291 gives 0.97;
    // 300 would give 1 but is held at 0.97, and -5 is held at 0.
    for (const auto& [money, fill] : {std::pair{0.0f, 0.0f}, {150.0f, 0.5f}, {291.0f, 0.97f}, {300.0f, 0.97f},
                                      {5000.0f, 0.97f}, {-5.0f, 0.0f}}) {
        SCOPED_TRACE(money);
        UserMan::Instance().SetUserMoney(money);
        auto* popup = UIMan::Instance().OpenPopupHuanChongFail<PopupHuanChongMoneyFail>();
        ASSERT_NE(popup, nullptr);
        EXPECT_FLOAT_EQ(popup->FindUI<Engine::Image>("progress_bar")->GetFillAmount(), fill);
        // The text is not limited like the bar: it shows 5000.00 and even -5.00 as they are.
        EXPECT_EQ(TextOf(popup, "txt_info"), TextFormat::Format("已获得{0:F2}元", money));
        Tap(popup, "btn_close");
        EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_huanchong_money_fail"})) << "the close button has no action";
        Tap(popup, "btn_continue");
        Run(0.6);
        EXPECT_TRUE(Popups().empty());
    }
}

// ---------------------------------------------------------------- results

struct ResultRow {
    PopupMoneyType type;
    std::vector<std::any> paraments;
    const char* text;
    double closesAfter;
    bool flies;
};

TEST_F(RewardPopupsTest, TheResultPopupSaysWhatWasWonClosesItselfAndFliesAfterATenthOfASecond) {
    // A Guide count of 0 and a missing count both read as 1, so the text never asks for zero
    // balls. A type without a text of its own shows an empty line but keeps the two-second
    // lifetime and the flight.
    const ResultRow rows[] = {
        {PopupMoneyType::Common, {}, "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+2.50元</color>", 2.0, true},
        {PopupMoneyType::Money, {}, "闯关辛苦啦\r\n<#F4D405>恭喜获得奖励+2.50元</color>", 2.0, true},
        {PopupMoneyType::HuanChong, {}, "闯关辛苦啦\r\n<#F4D405>恭喜获得奖励+2.50元</color>", 2.0, true},
        {PopupMoneyType::Task, {}, "任务已完成\r\n<#F4D405>恭喜获得奖励+2.50元</color>", 2.0, true},
        {PopupMoneyType::Guide, {4}, "再合成任意4个球球\r\n即可提现<#F4D405>2.50元</color>", 1.5, false},
        {PopupMoneyType::Guide, {0}, "再合成任意1个球球\r\n即可提现<#F4D405>2.50元</color>", 1.5, false},
        {PopupMoneyType::Guide, {}, "再合成任意1个球球\r\n即可提现<#F4D405>2.50元</color>", 1.5, false},
        {static_cast<PopupMoneyType>(7), {}, "", 2.0, true},
    };
    for (const ResultRow& row : rows) {
        SCOPED_TRACE(row.text);
        Run(2);  // the last fly ends
        auto* popup = UIMan::Instance().OpenPopupMoney<PopupMoney>(2.5, row.type, row.paraments);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->txtRewards()->GetText(), row.text);
        EXPECT_FLOAT_EQ(popup->displayTime, static_cast<float>(row.closesAfter));
        // The checks fall at 0.05 and 0.15 seconds, either side of the flight's start at 0.1, then
        // at 0.1 before and 0.35 after the closing time. For a two-second popup the last two are
        // 1.9 and 2.35.
        Run(0.05);
        EXPECT_FALSE(Flying());
        Run(0.1);
        EXPECT_EQ(Flying(), row.flies);
        Run(row.closesAfter - 0.25);
        EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_money"})) << "still showing";
        Run(0.45);
        EXPECT_TRUE(Popups().empty()) << "closed by itself";
    }
}

// A number is formatted with two decimals, so 2.0 becomes 2.00. Text that parses as a number is
// made presentable, with nan and inf shown as 0.00 and 1e300 capped at 99999999.99, while text
// that is no number is kept word for word.
TEST_F(RewardPopupsTest, TheResultPopupTakesTheAmountAsTextOrAsANumberWithTwoDecimals) {
    auto* popup = UIMan::Instance().OpenPopupMoney<PopupMoney>(2.0, PopupMoneyType::Money);
    EXPECT_EQ(popup->describe, "闯关辛苦啦\r\n<#F4D405>恭喜获得奖励+2.00元</color>");
    popup->CloseDirectly(false);
    for (const auto& [given, shown] : {std::pair<std::string, std::string>{"1.50", "1.50"}, {"nan", "0.00"}, {"inf", "0.00"},
                                       {"1e300", "99999999.99"}, {"十元", "十元"}}) {
        popup = UIMan::Instance().OpenPopupMoney<PopupMoney>(given, PopupMoneyType::Task);
        EXPECT_EQ(popup->describe, "任务已完成\r\n<#F4D405>恭喜获得奖励+" + shown + "元</color>") << given;
        popup->CloseDirectly(false);
    }
}

TEST_F(RewardPopupsTest, TheWithdrawalConfirmationClosesItselfAfterTwoSeconds) {
    auto* popup = UIMan::Instance().OpenPopup<PopupMoneySuccess>(G::Address::PopupMoneySuccess);
    ASSERT_NE(popup, nullptr);
    // 1.9 and then 2.3 seconds bracket the closing time, with the extra 0.3 leaving room for the
    // closing animation.
    Run(1.9);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_money_success"}));
    Run(0.4);
    EXPECT_TRUE(Popups().empty());
}

// ---------------------------------------------------------------- balance against the threshold

TEST_F(RewardPopupsTest, TheBalanceLineShowsTheMoneyAgainstThreeHundredOrOnlyTheMoneyAboveIt) {
    UserMan::Instance().SetUserMoney(123.45f);
    Offered(Offer(kLucky));
    auto* super = Popup<PopupSuperMoney>();
    ASSERT_NE(super, nullptr);
    UIMoneyProgress* progress = super->MoneyProgress();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(TextOf(progress, "txt_money"), "123.45元");
    EXPECT_EQ(TextOf(progress, "txt_progress"), "123.45/300");
    EXPECT_NEAR(progress->FindUI<Engine::Image>("bar")->GetFillAmount(), 123.45f / 300, 1e-4);
    EXPECT_TRUE(Shown(progress, "money_progress"));
    int withdrawals = 0;
    // OpenWithdrawal is static and shared by every progress line, and this lambda refers to a
    // local counter. Setting it back to nullptr keeps it from outliving the test and also selects
    // the fallback checked next.
    UIMoneyProgress::OpenWithdrawal = [&withdrawals] { ++withdrawals; };
    Tap(progress, "btn_withdrawal");
    EXPECT_EQ(withdrawals, 1);
    UIMoneyProgress::OpenWithdrawal = nullptr;
    Tap(progress, "btn_withdrawal");
    EXPECT_EQ(busi->CallsOf("openWithdraw").size(), 1u) << "without the withdrawal popup, the host's page opens";
    super->CloseDirectly(false);

    // The threshold is inclusive: at exactly 300 the bar is hidden and only the amount remains.
    UserMan::Instance().SetUserMoney(300);
    Offered(Offer(kLucky));
    super = Popup<PopupSuperMoney>();
    ASSERT_NE(super, nullptr);
    EXPECT_EQ(TextOf(super->MoneyProgress(), "txt_money"), "300.00元");
    EXPECT_FALSE(Shown(super->MoneyProgress(), "money_progress"));
}

}  // namespace
}  // namespace Game
