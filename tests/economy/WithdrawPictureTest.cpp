// The withdrawal, history, WeChat, rules and task popups drawn with the real GL renderer at the
// phone, long-phone, pad and 16:9 design shapes, for a person to look at (ui-pictures/ in the
// working folder), and checked for parts that leave the screen and texts that overflow their
// frames. Skipped without a display: run under xvfb-run (ctest does, through
// tests/visual/run_visual.sh).

#include "economy/WithdrawFixture.h"
#include "economy/PopupPictures.h"

#include <functional>

#include "config/G.h"
#include "economy/PopupRules.h"
#include "economy/PopupTask.h"
#include "economy/PopupWeixin.h"
#include "economy/PopupWithdrawal.h"
#include "economy/PopupWithdrawalRecord.h"

namespace Game {
namespace {

// Opens a popup in each design shape, lets it settle, saves a picture and checks the layout. Every
// test hands Picture a function that opens the popup and fills it, and Picture calls it anew for
// each shape, so the function must repeat all the filling, host answers included. The pictures
// object is opened before the rest of the setup, since its result decides whether the test runs at
// all.
class WithdrawPicture : public WithdrawFixture {
protected:
    void SetUp() override {
        // An empty text means drawing is possible. Otherwise the skip leaves SetUp at once and the
        // test body does not run.
        if (const std::string why = pictures.Open(); !why.empty()) GTEST_SKIP() << why;
        WithdrawFixture::SetUp();
    }

    // The order matters: the earlier popup is closed and given a second to go, so it is not in the
    // next picture, and the shape is set before opening, so the popup is laid out for it. A null
    // popup leaves the helper and drops the remaining shapes. Files are named after the popup and
    // the shape.
    void Picture(const std::string& name, const std::function<WindowBase*()>& open, double settle = 1.0) {
        for (const Testing::Shape& shape : Testing::kPictureShapes) {
            SCOPED_TRACE(name + " " + shape.name);
            UIMan::Instance().CloseAllPopups();
            Run(1.0);
            pictures.Fit(shape);
            WindowBase* popup = open();
            ASSERT_NE(popup, nullptr);
            Run(settle);
            pictures.Draw(runtime, name + "_" + shape.name + ".png");
            pictures.ExpectInsideAndFitting(popup);
        }
    }

    // A member of the derived class, so it is destroyed before the runtime that the base fixture
    // holds.
    Testing::PopupPictures pictures;
};

TEST_F(WithdrawPicture, WithdrawalPopupWithEveryKindOfRow) {
    // Expires 275,000 ms after the host's clock, which is 4 minutes 35 seconds. That clock stands
    // still in this test, so the countdown is the same in every picture.
    busi->answers["getLuckyWithdrawList"] =
        nlohmann::json::array({{{"expireTimeStamp", kNow + 4 * 60000 + 35000}, {"rewardValue", "203"}}}).dump();
    // One new-player option, then regular ones with a login-day goal, with both a day and a level
    // goal, with a level goal only, with a balance above the player's 100.35, and with none left.
    const std::string config =
        Config(nlohmann::json::array({Option(1, "0.3", 1), Option(2, "0.5", 0, 1, 3, 0, 1), Option(3, "2000", 0, 1, 7, 9),
                                      Option(4, "50", 0, 1, 0, 12), Option(5, "300", 0), Option(6, "1", 0, 0)}));
    Picture("popup_withdrawal", [&]() -> WindowBase* {
        auto* popup = UIMan::Instance().OpenPopup<PopupWithdrawal>(G::Address::PopupWithdrawal);
        // Sent after opening because the popup takes a configuration as the answer to its own
        // request, and each new popup asks again.
        Send(config);
        return popup;
    });
}

TEST_F(WithdrawPicture, HistoryWithEveryStatus) {
    // Covers the three status texts, and a date without a space, which leaves the time part empty.
    const std::string records = Message(
        "withdraw_record",
        {{"code", "0"},
         {"data", nlohmann::json::array({{{"id", 1}, {"amount", "0.3"}, {"date", "2026-12-22 12:00:00"}, {"status", 1}},
                                         {{"id", 2}, {"amount", "50"}, {"date", "2026-12-23 09:30:12"}, {"status", 2}},
                                         {{"id", 3}, {"amount", "203"}, {"date", "2026-12-24 18:05:44"}, {"status", 0}},
                                         {{"id", 4}, {"amount", "1.5"}, {"date", "昨天"}, {"status", 1}}})}});
    Picture("popup_withdrawal_record", [&]() -> WindowBase* {
        auto* popup = UIMan::Instance().OpenPopup<PopupWithdrawalRecord>(G::Address::PopupWithdrawalRecord);
        Send(records);
        return popup;
    });
}

TEST_F(WithdrawPicture, WeChatLoginUntickedAndTicked) {
    Picture("popup_weixin", [] { return UIMan::Instance().OpenPopup<PopupWeixin>(G::Address::PopupWeixin); });
    Picture("popup_weixin_ticked", [] {
        auto* popup = UIMan::Instance().OpenPopup<PopupWeixin>(G::Address::PopupWeixin);
        // The box starts unticked, so a single call ticks it.
        popup->OnClickAgree();
        return popup;
    });
}

TEST_F(WithdrawPicture, RulesOfBothKinds) {
    Picture("popup_rules_failure", [] {
        auto* popup = UIMan::Instance().OpenPopup<PopupRules>(G::Address::PopupRules);
        popup->RType = RulesType::ActivityRules;
        popup->Content = PopupWithdrawal::kFailureReasons;
        // Comes last, after the kind and the text are set, so that both are in place when the
        // rules are filled in.
        popup->InitRules();
        return popup;
    });
    Picture("popup_rules_instructions", [] {
        auto* popup = UIMan::Instance().OpenPopup<PopupRules>(G::Address::PopupRules);
        popup->RType = RulesType::CashoutInstructions;
        popup->Content = "1.每天最多提现一次\n2.到账时间以微信为准\n3.提现金额将转入绑定的微信零钱\n";
        popup->InitRules();
        return popup;
    });
}

TEST_F(WithdrawPicture, TaskInEveryState) {
    struct Case {
        const char* name;
        int rewardType, status, tagNum, nextExtNum;
    };
    // The data goes straight to the popup, past TaskMan and the host's list. A next ball of 0
    // stands for no following task.
    for (const Case& c : {Case{"merge_normal", 2, 0, 3, 2048}, Case{"merge_can_claim", 2, 2, 1, 32},
                          Case{"merge_claimed", 2, 1, 3, 0}, Case{"withdraw_normal", 1, 0, 0, 0},
                          Case{"withdraw_can_claim", 1, 2, 0, 0}, Case{"withdraw_claimed", 1, 1, 0, 0}}) {
        PopTaskData task;
        task.taskId = 7;
        task.amount = "0.3";
        task.status = c.status;
        task.extNum = 1024;
        task.tagNum = c.tagNum;
        task.rewardType = c.rewardType;
        task.nextExtNum = c.nextExtNum;
        Picture(std::string("popup_task_") + c.name, [&] { return UIMan::Instance().OpenPopupTask<PopupTask>(task); });
    }
}

}  // namespace
}  // namespace Game
