// The new-player red packet and the task popup: taking the packet opens a withdraw task on its
// own 1.5 s later, and nothing for a merge task.

#include "economy/RedPacketFixture.h"

#include "economy/PopupNewMoney.h"
#include "economy/TaskMan.h"
#include "ui/UIButton.h"

namespace Game {
namespace {

class NewPlayerTask : public RedPacketFixture {
protected:
    void SetUp() override {
        RedPacketFixture::SetUp();
        busi->answers["getOpenTask"] = true;
        TaskMan::Instance().Shutdown();
        TaskMan::Instance().Init();
    }
    void TearDown() override {
        TaskMan::Instance().Shutdown();
        RedPacketFixture::TearDown();
    }
    void TakeNewPlayerPacket(int rewardType) {
        busi->answers["getTaskList"] =
            nlohmann::json{{"taskId", 3}, {"amount", "0.3"}, {"status", 0}, {"extNum", 64}, {"tagNum", 1}, {"rewardType", rewardType}}.dump();
        Offered(Offer(kNew));
        auto* popup = Popup<PopupNewMoney>();
        ASSERT_NE(popup, nullptr);
        Run(0.6);
        popup->FindUI<UIButton>("btn_reward")->OnPointerClick({});
        Send(Answer(kNew, 0.3));
    }
    bool TaskShown() const {
        for (const std::string& name : Popups())
            if (name == "popup_task") return true;
        return false;
    }
};

TEST_F(NewPlayerTask, AWithdrawTaskOpensOneAndAHalfSecondsAfterThePacket) {
    TakeNewPlayerPacket(1);
    Run(1.3);
    EXPECT_FALSE(TaskShown());
    Run(0.3);
    EXPECT_TRUE(TaskShown());
}

TEST_F(NewPlayerTask, AMergeTaskDoesNotOpen) {
    TakeNewPlayerPacket(2);
    Run(3);
    EXPECT_FALSE(TaskShown());
}

}  // namespace
}  // namespace Game
