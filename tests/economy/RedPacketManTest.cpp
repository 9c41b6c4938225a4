// The red-packet manager: offers become queued popups, answers close them and show the outcome.

#include "economy/RedPacketFixture.h"

#include <cmath>
#include <limits>

#include "economy/PopupCombineMoney.h"
#include "economy/PopupMoney.h"
#include "economy/PopupNewMoney.h"
#include "economy/PopupSuperMoney.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "gameplay/WindowGameMain.h"
#include "sdk/VantaBusiSDK.h"

namespace Game {
namespace {

// Drives the manager from both ends: offers sent as host messages go through its queue and open
// one at a time, and answers are matched to a packet type by realSource. Between the two, a
// receive call asks the host for the reward and leaves the popup's close operation in a slot,
// which the answer empties and runs before the outcome is checked as a fly, a result popup, a
// toast or experience. The opener works on a timer and closing takes time, so tests run the clock
// between steps and settle the board before the next offer.
class RedPacketManTest : public RedPacketFixture {
protected:
    // Whether the main window's red-packet fly is playing.
    bool Flying() const {
        // A missing window or node reads as not flying, so only a true result proves that the fly
        // node exists.
        WindowGameMain* window = WindowGameMain::Instance();
        Engine::Node* fly = window ? window->FindUI<Engine::Node>("spine_redbagfly") : nullptr;
        return fly && fly->ActiveSelf();
    }
    int Exp() { return UserMan::Instance().UserData().userLevelExp; }
    std::string ResultText() const {
        auto* popup = Popup<PopupMoney>();
        // The placeholder makes a missing popup show up as a readable text mismatch instead of a
        // null access.
        return popup && popup->txtRewards() ? popup->txtRewards()->GetText() : "<no result popup>";
    }
};

// ---------------------------------------------------------------- offers

struct OfferRow {
    const char* name;
    int realSource;
    bool showRedUI;
    bool huanChong;
    // Given to the host's getDTSUCCCount answer. It decides the target rows: with 2 packets the
    // popup opens, with 1 or 0 the offer is dropped.
    int totalRedpackets;
    const char* popup;          // "" when no popup opens
    int requests;               // reward requests sent at once
    // Compared only in rows that expect a request.
    bool requestWithVideo;
};

// Combine offers split on two flags: showRedUI decides between a popup and an immediate request
// without video, and huanChong picks which popup. Float, cd, crab and click offers skip the popup
// and ask with video at once, cd even with showRedUI off.
TEST_F(RedPacketManTest, EachOfferTypeOpensItsPopupOrIsTakenAtOnceOrIsDropped) {
    const OfferRow rows[] = {
        {"combine", kCombine, true, false, 5, "popup_combine_money", 0, false},
        {"huanchong", kCombine, true, true, 5, "popup_huanchong_money", 0, false},
        {"combine without popup", kCombine, false, false, 5, "", 1, false},
        {"huanchong without popup", kCombine, false, true, 5, "", 1, false},
        {"lucky", kLucky, true, false, 5, "popup_super_money", 0, false},
        {"target", kTarget, true, false, 2, "popup_target_money", 0, false},
        {"target for a player with one packet", kTarget, true, false, 1, "", 0, false},
        {"target for a new player", kTarget, true, false, 0, "", 0, false},
        {"new player", kNew, true, false, 5, "popup_new_money", 0, false},
        {"float", kFloat, true, false, 5, "", 1, true},
        {"cd", kCD, false, false, 5, "", 1, true},
        {"crab", kCrab, true, false, 5, "", 1, true},
        {"click", kClick, true, false, 5, "", 1, true},
        {"unknown source", 77, true, false, 5, "", 0, false},
    };
    for (const OfferRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs an idle opener, because the offer is expected to leave the queue within
        // Send. Without the restart, the pause left by the previous row would keep it waiting.
        Man().Shutdown();
        Man().InitBusi();
        UIMan::Instance().CloseAllPopups();
        Run(0.5);
        // Cleared after the reset and before the offer, so the requests counted below belong to
        // this row alone.
        busi->calls.clear();
        busi->answers["getDTSUCCCount"] = row.totalRedpackets;

        Send(Offer(row.realSource, "id-7", 1.87, row.showRedUI, row.huanChong));
        EXPECT_EQ(Man().QueueCount(), 0u) << "an idle board opens the offer at once";
        const std::vector<std::string> expected = *row.popup ? std::vector<std::string>{row.popup} : std::vector<std::string>{};
        EXPECT_EQ(Popups(), expected);
        const auto requests = RewardRequests();
        ASSERT_EQ(requests.size(), static_cast<size_t>(row.requests));
        if (row.requests) {
            EXPECT_EQ(requests[0].first, "id-7");
            EXPECT_EQ(requests[0].second, row.requestWithVideo);
        }
        if (row.realSource == kCombine && !row.showRedUI) {
            EXPECT_EQ(Man().GetCombineRewardState(), CombineRewardState::NoUI);
        }
        EXPECT_TRUE(Man().IsShowRedPacketRunning()) << "whatever the type, the opener runs once an offer came";
    }
}

TEST_F(RedPacketManTest, TheSuperPacketPlaysItsSoundAndTheOffersArePassedOnWhole) {
    Send(Offer(kLucky, "super-1", 8.8));
    EXPECT_EQ(sounds, (std::vector<std::string>{"sounds/sfx_super_redpacket"}));
    auto* super = Popup<PopupSuperMoney>();
    ASSERT_NE(super, nullptr);
    EXPECT_EQ(super->Data.Type, RedPacketType::Lucky);
    EXPECT_EQ(super->Data.Config.configId, "super-1");
    EXPECT_DOUBLE_EQ(super->Data.Config.value, 8.8);
}

TEST_F(RedPacketManTest, OffersOpenInArrivalOrderOneAtATimeWithAPauseBetween) {
    Send(Offer(kLucky, "first"));
    Send(Offer(kNew, "second"));
    Send(Offer(kCombine, "third"));
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_super_money"}));
    // The open offer has already left the queue, so only the two waiting ones are counted.
    EXPECT_EQ(Man().QueueCount(), 2u);

    // The first stays open: nothing else opens over it however long it waits.
    Run(3);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_super_money"}));
    Popup<PopupSuperMoney>()->CloseDirectly(false);
    EXPECT_TRUE(Popups().empty());

    // Closed: the next opens at the opener's next try, 0.3 s and a frame after the last one.
    const double closedAt = Engine::Time::UnscaledTime();
    // Stays at -1 until a popup appears; the loop gives up after 60 frames, one second, and the
    // assertion below then reports it.
    double openedAt = -1;
    for (int i = 0; i < 60 && openedAt < 0; ++i) {
        runtime.Frame(1.0 / 60);
        if (!Popups().empty()) openedAt = Engine::Time::UnscaledTime();
    }
    ASSERT_GE(openedAt, 0) << "the second offer never opened";
    // This is an upper bound only, about 0.333 seconds: the opener keeps its rhythm while the
    // first popup is open, so the close can fall anywhere within a pause.
    EXPECT_LE(openedAt - closedAt, 0.3 + 2.0 / 60 + 1e-6);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_new_money"}));
    EXPECT_EQ(Popup<PopupNewMoney>()->Data.Config.configId, "second");
    EXPECT_EQ(Man().QueueCount(), 1u);
}

TEST_F(RedPacketManTest, TheSecondOfTwoOffersInOneFrameWaitsAtLeastAPauseAfterTheFirstOpened) {
    Send(Offer(kNew, "first"));
    // Send opens the first offer before it returns, so this is its opening time and the start of
    // the pause.
    const double firstAt = Engine::Time::UnscaledTime();
    Send(Offer(kNew, "second"));
    // The first is closed at once; the second still waits out the pause.
    Popup<PopupNewMoney>()->CloseDirectly(false);
    double openedAt = -1;
    for (int i = 0; i < 60 && openedAt < 0; ++i) {
        runtime.Frame(1.0 / 60);
        if (!Popups().empty()) openedAt = Engine::Time::UnscaledTime();
    }
    ASSERT_GE(openedAt, 0);
    // The mirror of the bound in the test before: no earlier than 0.3 seconds and one frame, about
    // 0.317, with a microsecond for rounding.
    EXPECT_GE(openedAt - firstAt, 0.3 + 1.0 / 60 - 1e-6);
}

TEST_F(RedPacketManTest, OffersWaitThroughPopupsToastsResultWindowsAndMergesAndOpenOncePlayResumes) {
    struct Blocker {
        const char* name;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    // A toast is cleared by closing the popups, since it blocks as one of them; the other rows
    // block through the game state alone and are lifted by going back to Playing.
    const Blocker blockers[] = {
        {"a toast", [] { UIMan::Instance().Toast("稍等"); }, [] { UIMan::Instance().CloseAllPopups(); }},
        {"the level won", [this] { controller->SetState(GameState::Win); }, [this] { controller->SetState(GameState::Playing); }},
        {"the level entering", [this] { controller->SetState(GameState::Enter); },
         [this] { controller->SetState(GameState::Playing); }},
        {"the game lost", [this] { controller->SetState(GameState::Lose); }, [this] { controller->SetState(GameState::Playing); }},
    };
    for (const Blocker& b : blockers) {
        SCOPED_TRACE(b.name);
        b.block();
        Run(0.1);
        // Counted after the blocker has settled, because it may have put up windows of its own.
        // Only growth beyond that would mean the offer got through.
        const size_t before = Popups().size();
        Send(Offer(kNew, "waiting"));
        // One second spans several of the opener's 0.3-second tries, and the offer must survive
        // each of them in the queue.
        Run(1);
        EXPECT_EQ(Man().QueueCount(), 1u);
        EXPECT_EQ(Popups().size(), before) << "no offer opens over it";
        b.unblock();
        Run(1);
        EXPECT_EQ(Man().QueueCount(), 0u);
        // The exact list also requires that nothing of the blocker is left once it is lifted.
        EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_new_money"}));
        Popup<PopupNewMoney>()->CloseDirectly(false);
    }
}

TEST_F(RedPacketManTest, OpenUIWithAnEmptyQueueOrWithoutABoardDoesNothing) {
    Man().OpenUI();
    EXPECT_TRUE(Popups().empty());
    // Offers before the board: queued; the opener starts once a board exists.
    controller->GetNode()->Destroy();
    // Gives the destroyed board time to go before its absence is checked.
    Run(0.1);
    ASSERT_EQ(GameController::Instance(), nullptr);
    Send(Offer(kNew, "early"));
    Run(1);
    EXPECT_EQ(Man().QueueCount(), 1u);
    EXPECT_FALSE(Man().IsShowRedPacketRunning());
    EXPECT_TRUE(Popups().empty());
}

// ---------------------------------------------------------------- answers

TEST_F(RedPacketManTest, ACombinePacketTakenPlainlyFliesAndTakenWithVideoShowsTheVideoResult) {
    Send(Offer(kCombine, "plain"));
    auto* popup = Popup<PopupCombineMoney>();
    ASSERT_NE(popup, nullptr);
    // Called directly in place of a button tap. The close operation handed over here is not run
    // yet; it waits in OnComboCallBack for the host's answer.
    Man().OnComboReceive(popup->redpacketData, popup->CloseOperation());
    EXPECT_EQ(Man().GetCombineRewardState(), CombineRewardState::Normal);
    EXPECT_EQ(RewardRequests(), (std::vector<std::pair<std::string, bool>>{{"plain", false}}));
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_combine_money"})) << "the popup waits for the answer";
    Send(Answer(kCombine, 0.5));
    EXPECT_TRUE(Flying());
    EXPECT_EQ(Exp(), 1);
    Run(0.5);
    EXPECT_TRUE(Popups().empty()) << "the answer closed the popup";
    EXPECT_FALSE(Man().OnComboCallBack) << "the slot is emptied when it runs";

    // Lets the fly end and the opener's pause run out before the second round.
    Run(2);
    Offered(Offer(kCombine, "video"));
    // Looked up afresh, because the earlier pointer belongs to the popup that has closed.
    popup = Popup<PopupCombineMoney>();
    ASSERT_NE(popup, nullptr);
    Man().OnComboDoubleReceive(popup->redpacketData, popup->CloseOperation());
    // The state set by the receive call picks how the answer is shown: Normal flies, Ad opens the
    // result popup with the video wording.
    EXPECT_EQ(Man().GetCombineRewardState(), CombineRewardState::Ad);
    EXPECT_EQ(RewardRequests().back(), (std::pair<std::string, bool>{"video", true}));
    Send(Answer(kCombine, 1.5));
    EXPECT_EQ(ResultText(), "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+1.50元</color>");
    EXPECT_EQ(Exp(), 2);
}

TEST_F(RedPacketManTest, ACombineOfferWithoutPopupShowsTheLevelWordingWithTheGrantedAmount) {
    // The offer says 1.87 and the answer grants 2.5. The text must show 2.50, so the amount comes
    // from the answer and not from the offer.
    Send(Offer(kCombine, "no-ui", 1.87, false));
    EXPECT_TRUE(Popups().empty());
    Send(Answer(kCombine, 2.5));
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_money"}));
    EXPECT_EQ(ResultText(), "闯关辛苦啦\r\n<#F4D405>恭喜获得奖励+2.50元</color>");
    EXPECT_EQ(Exp(), 1);
}

TEST_F(RedPacketManTest, AHuanChongAnswerOfNothingOpensTheFailPopupAndOfMoneyTheResult) {
    Send(Offer(kCombine, "hc", 1.0, true, true));
    ASSERT_EQ(Popups(), (std::vector<std::string>{"popup_huanchong_money"}));
    auto* popup = UIMan::Instance().FindPopup<PopupHuanChongMoney>();
    Man().OnComboDoubleReceive(popup->redpacketData, popup->CloseOperation());
    // An amount of 0 with code "0" is still a success, so it raises the experience although the
    // player sees the fail popup.
    Send(Answer(kCombine, 0, "0", "领取成功", true));
    Run(0.5);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_huanchong_money_fail"}));
    EXPECT_EQ(Exp(), 1) << "a granted packet of nothing still counts";
    UIMan::Instance().CloseAllPopups();
    Run(1);

    Send(Answer(kCombine, 3.2, "0", "领取成功", true));
    // With money granted, a huanchong answer uses the level wording, not the video wording. No
    // popup was waiting for this second answer; the result opens all the same.
    EXPECT_EQ(ResultText(), "闯关辛苦啦\r\n<#F4D405>恭喜获得奖励+3.20元</color>");
}

// The columns are independent of each other. A failed answer still closes the popup for combine,
// lucky, target and new, but not for float; a successful float closes and shows a result instead
// of flying.
struct AnswerRow {
    const char* name;
    int realSource;
    // Sent as code "0" when true and "1" when false.
    bool success;
    // What the answer does.
    bool closesPopup;
    bool flies;
    const char* result;  // the result popup's text, "" for none
    bool toast;
    int exp;
};

TEST_F(RedPacketManTest, EachAnswerTypeClosesFliesShowsItsResultOrToastsAndCountsExperience) {
    const AnswerRow rows[] = {
        {"combine", kCombine, true, true, true, "", false, 1},
        {"combine failed", kCombine, false, true, false, "", true, 0},
        {"lucky", kLucky, true, true, true, "", false, 1},
        {"lucky failed", kLucky, false, true, false, "", true, 0},
        {"target", kTarget, true, true, true, "", false, 1},
        {"target failed", kTarget, false, true, false, "", true, 0},
        {"float", kFloat, true, true, false, "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+2.95元</color>", false, 1},
        {"float failed", kFloat, false, false, false, "", true, 0},
        {"new", kNew, true, true, true, "", false, 1},
        {"new failed", kNew, false, true, false, "", true, 0},
        {"cd", kCD, true, false, false, "", false, 0},
        {"crab", kCrab, true, false, false, "", false, 0},
        {"click", kClick, true, false, false, "", false, 0},
        {"unknown", 77, true, false, false, "", false, 0},
    };
    for (const AnswerRow& row : rows) {
        SCOPED_TRACE(row.name);
        UIMan::Instance().CloseAllPopups();
        Run(3);
        toasts.clear();
        // Reset so that the exp column can be read as an absolute value.
        UserMan::Instance().UserData().userLevelExp = 0;
        int closed = 0;
        // The five slots share one counter, so an answer that ran two of them would give 2. They
        // are filled again in each row because the lambda refers to that row's own variable.
        Man().OnComboCallBack = Man().OnSuperCallBack = Man().OnTargetCallBack = Man().OnBirdCallBack =
            Man().OnNewCallBack = [&closed] { ++closed; };

        Send(Answer(row.realSource, 2.95, row.success ? "0" : "1", "活动太火爆了"));
        EXPECT_EQ(closed, row.closesPopup ? 1 : 0);
        EXPECT_EQ(Flying(), row.flies);
        EXPECT_EQ(*row.result ? ResultText() : std::string(), row.result);
        EXPECT_EQ(toasts, row.toast ? std::vector<std::string>{"活动太火爆了"} : std::vector<std::string>{});
        EXPECT_EQ(Exp(), row.exp);
        Run(2);  // the fly ends
    }
}

TEST_F(RedPacketManTest, AFailureWithCodeMinusTenOrWithoutTextClosesThePopupWithoutAToast) {
    // Two ways to stay silent: code -10 suppresses the toast although a text came with it, and
    // code 3 has no text to show.
    for (const auto& [code, msg] : {std::pair<std::string, std::string>{"-10", "视频未看完"}, {"3", ""}}) {
        SCOPED_TRACE(code);
        // Offered steps frames until the opener takes the offer. On the second round its pause may
        // still be running, and a plain Send would leave the offer in the queue.
        Offered(Offer(kNew, "n"));
        auto* popup = Popup<PopupNewMoney>();
        ASSERT_NE(popup, nullptr);
        Man().OnNewReceive(popup->Data, popup->CloseOperation());
        Send(Answer(kNew, 0, code, msg));
        Run(1);
        EXPECT_TRUE(Popups().empty());
        EXPECT_TRUE(toasts.empty());
        EXPECT_EQ(Exp(), 0);
    }
}

TEST_F(RedPacketManTest, WithoutNetworkAReceiveToastsClosesThePopupAndAsksNothing) {
    // The hook is asked when the reward is received; the offer itself still opens its popup
    // without network.
    SdkHooks::Instance().networkReachable = [] { return false; };
    Send(Offer(kLucky, "offline"));
    auto* popup = Popup<PopupSuperMoney>();
    ASSERT_NE(popup, nullptr);
    int finished = 0;
    popup->FinishCloseHandle = [&finished] { ++finished; };
    Man().OnSuperReceive(popup->Data, popup->CloseOperation());
    EXPECT_EQ(toasts, (std::vector<std::string>{"当前网络异常，领取奖励失败"}));
    EXPECT_TRUE(RewardRequests().empty());
    // Offline, the close operation is run straight away instead of being stored, so the slot stays
    // empty and the later answer has nothing to run.
    EXPECT_FALSE(Man().OnSuperCallBack);
    Run(1);
    EXPECT_EQ(finished, 1);

    // An answer arriving afterwards finds no popup to close.
    Send(Answer(kLucky));
    Run(1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Man().QueueCount(), 0u);
}

TEST_F(RedPacketManTest, TwoAnswersForOneOfferCloseItsPopupOnceAndAnAnswerWithNoPopupCallsNothing) {
    Send(Answer(kTarget));  // nobody asked: nothing to close
    // The unasked answer still counts as a granted target packet and starts a fly; this lets it
    // end before the offer comes.
    Run(2);
    Offered(Offer(kTarget, "t"));
    auto* popup = UIMan::Instance().FindPopup<PopupTargetMoney>();
    ASSERT_NE(popup, nullptr);
    int finished = 0;
    popup->FinishCloseHandle = [&finished] { ++finished; };
    Man().OnTargetReceive(popup->Data, popup->CloseOperation());
    Send(Answer(kTarget));
    // The first answer emptied the slot before this one arrives, so the popup's close is not run a
    // second time.
    Send(Answer(kTarget));
    Run(1);
    EXPECT_EQ(finished, 1);
}

TEST_F(RedPacketManTest, ThePopupsCloseOperationIsHarmlessOnceThePopupIsGone) {
    Send(Offer(kNew, "n"));
    auto* popup = Popup<PopupNewMoney>();
    // Taken while the popup is still open, because the pointer must not be used after the close.
    // The operation itself has to notice that its popup is gone, on the first call and on a
    // repeated one.
    auto close = popup->CloseOperation();
    popup->CloseDirectly(false);
    Run(0.1);
    close();
    close();
    EXPECT_TRUE(Popups().empty());
}

TEST_F(RedPacketManTest, OnlySuccessfulPacketsOfTheFiveCountedTypesRaiseTheExperienceByOne) {
    int expected = 0;
    // Experience is carried through all twenty answers and ends at 5. The sources 0 and 77 match
    // no known id, and cd, crab and click are known but not counted.
    for (int source : {kCombine, kLucky, kTarget, kFloat, kNew, kCD, kCrab, kClick, 0, 77}) {
        for (bool success : {true, false}) {
            SCOPED_TRACE(std::to_string(source) + (success ? " ok" : " failed"));
            Send(Answer(source, 1, success ? "0" : "1"));
            const bool counted = success && (source == kCombine || source == kLucky || source == kTarget ||
                                             source == kFloat || source == kNew);
            if (counted) ++expected;
            EXPECT_EQ(Exp(), expected);
        }
        UIMan::Instance().CloseAllPopups();
        Run(0.5);
    }
}

TEST_F(RedPacketManTest, AmountsThatAreNotNumbersOrAbsurdlyLargeNeverReachTheScreenAsSuch) {
    // 1e400 is beyond any double: the reader refuses the answer, and nothing happens.
    Send(R"({"action":"redpacket_got","jsonData":{"code":"0","msg":"","amount":1e400,"realSource":4}})");
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(Exp(), 0);

    // Not a number, handed over directly: shown as nothing.
    RedPacketRewardData nan;
    // JSON cannot carry a NaN, so the answer is built by hand and passed to the manager past the
    // reader.
    nan.code = "0";
    nan.realSource = kFloat;
    nan.amount = std::numeric_limits<double>::quiet_NaN();
    Man().GetRedPacketReward(nan);
    EXPECT_EQ(ResultText(), "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+0.00元</color>");
    UIMan::Instance().CloseAllPopups();
    Run(1);

    Send(Answer(kFloat, 1e30));
    // An amount that is finite but huge is held at 99999999.99 rather than printed in full.
    EXPECT_EQ(ResultText(), "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+99999999.99元</color>");
    UIMan::Instance().CloseAllPopups();
    Run(1);

    // A combine popup offering infinity shows the held amount.
    RedPacketConfig config;
    config.configId = "x";
    config.realSource = kCombine;
    // Needed for the popup: a combine offer with this off is taken at once and shows nothing to
    // check.
    config.showRedUI = true;
    config.value = std::numeric_limits<double>::infinity();
    Man().GetRedpacketConfig(config);
    auto* popup = Popup<PopupCombineMoney>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->FindUI<Engine::Text>("txt_money")->GetText(), "0.00元");
}

TEST_F(RedPacketManTest, MalformedOffersAndAnswersAreIgnoredOrReadWithTheirDefaults) {
    // Each message breaks at a different depth: no jsonData, jsonData of the wrong kind, no
    // config, config of the wrong kind, or a field of the wrong type inside an otherwise good
    // object.
    const char* messages[] = {
        R"({"action":"redpacket_config"})",
        R"({"action":"redpacket_config","jsonData":"not an object"})",
        R"({"action":"redpacket_config","jsonData":{"code":"0"}})",
        R"({"action":"redpacket_config","jsonData":{"code":"0","config":{"realSource":"one"}}})",
        R"({"action":"redpacket_config","jsonData":{"code":"0","config":[1,2]}})",
        R"({"action":"redpacket_got"})",
        R"({"action":"redpacket_got","jsonData":{"code":"0","amount":"lots","realSource":1}})",
        R"({"action":"redpacket_got","jsonData":[]})",
    };
    for (const char* m : messages) {
        SCOPED_TRACE(m);
        EXPECT_NO_THROW(Send(m));
    }
    EXPECT_EQ(Man().QueueCount(), 0u);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(Exp(), 0);

    // An offer with only its source reads the rest as defaults: no popup wanted, taken at once.
    Send(R"({"action":"redpacket_config","jsonData":{"code":"0","config":{"realSource":1}}})");
    // The missing configId becomes an empty string and the request is still sent, without video.
    EXPECT_EQ(RewardRequests(), (std::vector<std::pair<std::string, bool>>{{"", false}}));
    // An answer with only its code and source counts a packet of 0.
    Send(R"({"action":"redpacket_got","jsonData":{"code":"0","realSource":1}})");
    EXPECT_EQ(Exp(), 1);
    Run(3);
}

TEST_F(RedPacketManTest, TheBoardsReportsGoToTheHost) {
    EXPECT_EQ(Man().OnComboBall(), 3) << "the host's combo count";
    EXPECT_EQ(busi->CallsOf("syntheticCheck").size(), 1u);

    Man().OnTargetEvent(4);
    ASSERT_EQ(general->CallsOf("onEvent").size(), 1u);
    EXPECT_EQ(std::get<std::string>(general->CallsOf("onEvent")[0].args.at(0)), "target_finish");
    EXPECT_TRUE(busi->CallsOf("getRedPacketRewardConfig").empty()) << "the host sends target offers of its own accord";

    int birdClosed = 0;
    // A full round trip for the bird: the callback is stored and an offer of the float source is
    // requested, the offer is taken at once with video, and the answer runs the callback and opens
    // the result.
    Man().OnBridRedpacket([&birdClosed] { ++birdClosed; });
    ASSERT_EQ(busi->CallsOf("getRedPacketRewardConfig").size(), 1u);
    EXPECT_EQ(std::get<int32_t>(busi->CallsOf("getRedPacketRewardConfig")[0].args.at(0)), kFloat);
    Send(Offer(kFloat, "bird"));
    EXPECT_EQ(RewardRequests(), (std::vector<std::pair<std::string, bool>>{{"bird", true}}));
    Send(Answer(kFloat, 0.66));
    EXPECT_EQ(birdClosed, 1);
    EXPECT_EQ(ResultText(), "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+0.66元</color>");
}

TEST_F(RedPacketManTest, WithoutTheBusinessFeaturesNoHandlerIsRegistered) {
    Man().Shutdown();
    // The fixture's InitBusi has already registered both handlers, so they are cleared by hand;
    // otherwise the messages below could still reach one of them.
    Vendor::SetGetRedPacketRewardHandle(nullptr);
    vendor->SetGetRedpacketConfigHandle(nullptr);
    ASSERT_FALSE(UserMan::Instance().IsOpenBusiness());
    // Init looks at IsOpenBusiness and registers nothing when it is false. The other tests get
    // their handlers because the fixture calls InitBusi directly.
    Man().Init();
    EXPECT_FALSE(Man().Initialized());
    Send(Offer(kNew));
    Send(Answer(kNew));
    EXPECT_EQ(Man().QueueCount(), 0u);
    EXPECT_FALSE(Man().IsShowRedPacketRunning());
    EXPECT_EQ(Exp(), 0);
}

}  // namespace
}  // namespace Game
