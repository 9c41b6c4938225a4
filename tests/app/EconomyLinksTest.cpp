// The start-up join of the reward economy to the board's events.

#include "economy/RedPacketFixture.h"

#include "app/EconomyLinks.h"
#include "economy/FxBird.h"
#include "economy/PopupMoney.h"
#include "engine/ui/Text.h"

namespace Game {
namespace {

class EconomyLinksTest : public RedPacketFixture {
protected:
    void TearDown() override {
        // The board's events and the bird's request are reached without an object and outlive a
        // test, so handlers joined here would still be called in the next one. They are cleared
        // before the base fixture takes down its own parts.
        GameController::Events().Clear();
        FxBird::FloatingRequest = nullptr;
        RedPacketFixture::TearDown();
    }
};

TEST_F(EconomyLinksTest, TheBoardsComboWinAndGuideEventsReachTheRedPacketFlowOnceEach) {
    ConnectEconomy();
    ConnectEconomy();  // a second join replaces the first
    BoardEvents& events = GameController::Events();

    EXPECT_EQ(events.comboCount.Ask(), 3) << "the host's combo count";
    // One call after two joins: a handler left over from the first join would have made a second.
    EXPECT_EQ(busi->CallsOf("syntheticCheck").size(), 1u);

    events.levelWon.Send(5);
    ASSERT_EQ(general->CallsOf("onEvent").size(), 1u) << "one target report per win";
    // The level number travels as text, so 5 arrives as "5" inside the JSON value.
    EXPECT_EQ(std::get<std::string>(general->CallsOf("onEvent")[0].args.at(1)), R"({"value":"5"})");

    events.guideMoneyWanted.Send("0.3", 0);
    ASSERT_EQ(Popups(), (std::vector<std::string>{"popup_money"})) << "one guide popup";
    EXPECT_EQ(Popup<PopupMoney>()->txtRewards()->GetText(), "再合成任意1个球球\r\n即可提现<#F4D405>0.3元</color>");
}

TEST_F(EconomyLinksTest, TheTappedBirdAsksForItsRewardThroughTheRedPacketFlow) {
    ConnectEconomy();
    ASSERT_TRUE(FxBird::FloatingRequest);
    FxBird::FloatingRequest();
    const auto requests = busi->CallsOf("getRedPacketRewardConfig");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(std::get<int32_t>(requests[0].args.at(0)), kFloat);
    // The offer comes first and the answer brings the amount, 0.66, which then shows in the
    // popup's text.
    Send(Offer(kFloat, "bird"));
    Send(Answer(kFloat, 0.66));
    EXPECT_EQ(Popup<PopupMoney>()->txtRewards()->GetText(), "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+0.66元</color>");
    EXPECT_EQ(UserMan::Instance().UserData().userLevelExp, 1);
}

TEST_F(EconomyLinksTest, OffersThatCameBeforeTheBoardOpenOnceItIsThere) {
    // With the board gone the offer can only wait: after a second the queue still holds 1, and
    // asking to start it changes nothing.
    controller->GetNode()->Destroy();
    Run(0.1);
    Send(Offer(kNew, "early"));
    Run(1);
    ASSERT_EQ(Man().QueueCount(), 1u);
    StartQueuedRedPackets();
    EXPECT_FALSE(Man().IsShowRedPacketRunning()) << "still no board";

    controller = GameController::Create();
    ASSERT_NE(controller, nullptr);
    // The new board is set to Playing before the queue is started again. The count then falls from
    // 1 to 0 and the popup opens.
    controller->SetState(GameState::Playing);
    StartQueuedRedPackets();
    EXPECT_EQ(Man().QueueCount(), 0u);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_new_money"}));
}

}  // namespace
}  // namespace Game
