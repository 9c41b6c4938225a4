// The task manager, the task popup and the main window's task button, with the host's task list
// and answers played by fake classes.

#include "economy/WithdrawFixture.h"

#include "app/TaskLinks.h"
#include "gameplay/GameController.h"
#include "gameplay/WindowGameMain.h"

#include "economy/PopupFinalreward.h"
#include "economy/PopupMoney.h"
#include "economy/PopupRules.h"
#include "economy/PopupWithdrawal.h"
#include "economy/PopupTask.h"
#include "economy/TaskMan.h"
#include "economy/UIMenuItemTask.h"
#include "framework/core/GEvent.h"
#include "gameplay/UIBallIcon.h"
#include "ui/UIButton.h"

namespace Game {
namespace {

using nlohmann::json;

// Plays the host's task list and answers into TaskMan and checks which popups open, which texts
// and parts they show and which calls reach the host. Most tests set the "getTaskList" answer
// through SetTask, then call TaskMan or send an event, then read the open popups or the recorded
// calls. TaskMan is a singleton, so it is shut down before and after each test, and a test that
// needs its event bindings calls Init itself. TaskButton puts the game controller and main window
// on top of the same setup.
class Tasks : public WithdrawFixture {
protected:
    void SetUp() override {
        WithdrawFixture::SetUp();
        // Drops whatever an earlier user of the singleton left bound. Init is not called here, so
        // a test can still change the switch before the events are bound.
        TaskMan::Instance().Shutdown();
        busi->answers["getOpenTask"] = true;
        SetTask(2, 0);
    }
    void TearDown() override {
        // Goes before the base teardown, which closes the popups and still runs the clock for a
        // second, so the manager is already shut down during those frames.
        TaskMan::Instance().Shutdown();
        WithdrawFixture::TearDown();
    }
    // Replaces the stored answer and sends nothing, so it must be called before the code that asks
    // for the list. In these tests rewardType 1 is a withdraw task and 2 a merge task; status 0 is
    // in progress, 2 ready to claim and 1 claimed.
    void SetTask(int rewardType, int status, int tagNum = 3, int nextExtNum = 2048, int extNum = 1024) {
        busi->answers["getTaskList"] = json{{"taskId", 7},          {"amount", "0.3"},       {"status", status},
                                            {"extNum", extNum},     {"tagNum", tagNum},      {"rewardType", rewardType},
                                            {"nextExtNum", nextExtNum}}
                                           .dump();
    }
    // Gives null when the manager opened nothing, which NoTaskOpensNothing relies on.
    PopupTask* Opened() {
        TaskMan::Instance().OnOpenTask();
        return Popup<PopupTask>();
    }
    // The first argument of each recorded call, in call order. std::get throws if the manager
    // passed something other than an int.
    std::vector<int> Reports() const {
        std::vector<int> out;
        for (const auto& c : busi->CallsOf("reportTask")) out.push_back(std::get<int>(c.args.at(0)));
        return out;
    }
    // Calls the button's handler directly, so it does not prove that the button is visible or
    // within reach. A missing button fails the test, but the assertion leaves only this helper and
    // the caller runs on.
    static void Click(const GKIT::UI::UIElementBase* view, const char* name) {
        auto* b = view->FindUI<UIButton>(name);
        ASSERT_NE(b, nullptr) << name;
        b->OnPointerClick({});
    }
};

TEST_F(Tasks, MergesOfTheMergeTasksBallAreReported) {
    TaskMan& tasks = TaskMan::Instance();
    // The task wants ball 1024, so two of the five values count. 2048 is the next task's ball and
    // must not be reported yet.
    for (int value : {2, 1024, -1, 2048, 1024}) tasks.ReprotTask(value);
    EXPECT_EQ(Reports(), (std::vector<int>{1024, 1024}));
    SetTask(1, 0);
    tasks.ReprotTask(1024);
    busi->answers["getTaskList"] = std::string();
    tasks.ReprotTask(1024);
    // The host keeps its whole call record, so these two are still the ones from the loop above.
    EXPECT_EQ(Reports(), (std::vector<int>{1024, 1024})) << "a withdraw task and no task report nothing";
}

TEST_F(Tasks, AMergeWithoutANewBallIsNeverReported) {
    // The task's ball is -1 too, so a bare comparison of the two numbers would match. The value
    // has to be refused for itself.
    SetTask(2, 0, 3, 0, -1);
    TaskMan::Instance().ReprotTask(-1);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Tasks, WithTheSwitchOffNothingIsBoundOrReported) {
    busi->answers["getOpenTask"] = false;
    TaskMan& tasks = TaskMan::Instance();
    // The switch is already off when Init reads it. The direct calls below show that reporting and
    // opening are held back as well, not only the event bindings.
    tasks.Init();
    EXPECT_FALSE(tasks.Bound());
    EXPECT_EQ(GKIT::GEvent::Count(TaskMan::kOpenTaskEvent), 0u);
    EXPECT_EQ(GKIT::GEvent::Count(TaskMan::kTutorialFinishEvent), 0u);
    tasks.ReprotTask(1024);
    tasks.OnOpenTask();
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(Popups().empty());
}

TEST_F(Tasks, InitBindsTheTwoEventsOnce) {
    TaskMan& tasks = TaskMan::Instance();
    tasks.Init();
    tasks.Init();
    EXPECT_EQ(GKIT::GEvent::Count(TaskMan::kOpenTaskEvent), 1u);
    EXPECT_EQ(GKIT::GEvent::Count(TaskMan::kTutorialFinishEvent), 1u);
    GKIT::GEvent::Send(TaskMan::kOpenTaskEvent);
    EXPECT_EQ(Popups(), std::vector<std::string>{"popup_task"});
}

TEST_F(Tasks, TheNewPlayerRedPacketOpensAWithdrawTaskOneAndAHalfSecondsLater) {
    TaskMan::Instance().Init();
    SetTask(1, 0);
    GKIT::GEvent::Send(TaskMan::kTutorialFinishEvent);
    // 1.4 s is just short of the 1.5 s delay, and the 0.2 s that follow carry the clock past it.
    Run(1.4);
    EXPECT_TRUE(Popups().empty());
    Run(0.2);
    EXPECT_EQ(Popups(), std::vector<std::string>{"popup_task"});

    // Removes the popup of the first half, so the empty list at the end speaks for the merge task
    // alone.
    UIMan::Instance().CloseAllPopups();
    Run(1);
    SetTask(2, 0);
    GKIT::GEvent::Send(TaskMan::kTutorialFinishEvent);
    Run(2);
    EXPECT_TRUE(Popups().empty()) << "a merge task does not open by itself";
}

TEST_F(Tasks, TheDelayedWithdrawTaskDoesNotOpenASecondPopup) {
    TaskMan::Instance().Init();
    SetTask(1, 0);
    GKIT::GEvent::Send(TaskMan::kTutorialFinishEvent);
    // Opens the task while the delayed opening is still to come; 2 s then take the clock past that
    // moment.
    GKIT::GEvent::Send(TaskMan::kOpenTaskEvent);
    Run(2);
    EXPECT_EQ(Popups(), std::vector<std::string>{"popup_task"});
}

TEST_F(Tasks, NoTaskOpensNothing) {
    busi->answers["getTaskList"] = std::string();
    EXPECT_EQ(Opened(), nullptr);
    // Text that is not JSON has to count as no task instead of throwing out of the call.
    busi->answers["getTaskList"] = std::string("{not json");
    EXPECT_EQ(Opened(), nullptr);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(Tasks, MergeTaskTexts) {
    struct Case {
        int tagNum;
        std::string info;
    };
    // The number appears in the text for 3 balls; 1 and 0 share the wording without a number.
    for (const Case& c : {Case{1, "“成功合成出"}, Case{0, "“成功合成出"}, Case{3, "“成功合成3个"}}) {
        SetTask(2, 0, c.tagNum);
        PopupTask* popup = Opened();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(TextOf(popup, "txt_cur_task_info"), c.info);
        // Closes the popup and gives it a second to go, so the next lookup by type finds the popup
        // of its own case.
        popup->CloseWithHooksOnce();
        Run(1);
    }
}

TEST_F(Tasks, EveryStateShowsItsParts) {
    struct Case {
        const char* name;
        int rewardType, status, nextExtNum;
        std::string title;
        std::vector<const char*> shown, hidden;
    };
    // The next_mission part needs both a merge task and a next ball: it shows for 2048 and 32, is
    // hidden for 0, and stays hidden for a withdraw task even with 2048. A claimed withdraw task
    // goes back to the plain title and has no button, while a claimed merge task keeps the reward
    // title and btn_claimed.
    const Case cases[] = {
        {"merge in progress", 2, 0, 2048, "任务奖励", {"content_combine", "next_mission", "btn_combine"},
         {"content_withdraw", "title_complete", "btn_reward", "btn_claimed", "btn_withdrawal"}},
        {"merge to claim", 2, 2, 32, "获得奖励", {"content_combine", "next_mission", "title_complete", "btn_reward"},
         {"content_withdraw", "btn_combine", "btn_claimed"}},
        {"merge claimed, no next", 2, 1, 0, "获得奖励", {"content_combine", "title_complete", "btn_claimed"},
         {"next_mission", "content_withdraw", "btn_combine", "btn_reward"}},
        {"withdraw in progress", 1, 0, 2048, "任务奖励", {"content_withdraw", "btn_combine"},
         {"content_combine", "next_mission", "btn_withdrawal", "title_complete"}},
        {"withdraw to claim", 1, 2, 0, "获得奖励", {"content_withdraw", "title_complete", "btn_withdrawal"},
         {"content_combine", "next_mission", "btn_combine"}},
        {"withdraw claimed", 1, 1, 0, "任务奖励", {"content_withdraw"},
         {"content_combine", "next_mission", "btn_combine", "btn_withdrawal", "title_complete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTask(c.rewardType, c.status, 3, c.nextExtNum);
        PopupTask* popup = Opened();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(TextOf(popup, "txt_title"), c.title);
        EXPECT_EQ(TextOf(popup, "txt_reward"), "+0.3元");
        for (const char* name : c.shown) EXPECT_TRUE(Shown(popup, name)) << name;
        for (const char* name : c.hidden) EXPECT_FALSE(Shown(popup, name)) << name;
        const Engine::Color tint = popup->FindUI<Engine::Image>("reward_icon")->GetColor();
        // Only a claimed merge task dims its icon, to 0.7; a claimed withdraw task keeps full
        // colour.
        EXPECT_FLOAT_EQ(tint.r, c.rewardType == 2 && c.status == 1 ? 0.7f : 1.0f);
        if (c.rewardType == 2) {
            // Checks only that the ball icon carries a binder, not which ball it draws.
            auto* cur = popup->FindUI<Engine::Node>("cur_ball_icon")->GetComponent<GKIT::UI::UIBinder>();
            ASSERT_NE(cur, nullptr);
        }
        popup->CloseWithHooksOnce();
        Run(1);
    }
}

TEST_F(Tasks, TheClaimAsksOnceAndItsAnswerClosesThePopup) {
    SetTask(2, 2);
    PopupTask* popup = Opened();
    Click(popup, "btn_reward");
    // Falls before the host has answered, so it must not send a second claim.
    Click(popup, "btn_reward");
    ASSERT_EQ(busi->CallsOf("getTaskReward").size(), 1u);
    EXPECT_EQ(busi->CallsOf("getTaskReward")[0].args.at(0), Engine::JavaValue{7});
    // A refusal still ends the claim: its message goes to a toast and the popup closes.
    Send(Message("task_reward", {{"code", "2"}, {"msg", "今日已领取"}}));
    EXPECT_EQ(toasts, std::vector<std::string>{"今日已领取"});
    Run(1);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(Tasks, AGrantedClaimShowsTheTaskResultWithTheHostsAmount) {
    SetTask(2, 2);
    PopupTask* popup = Opened();
    Click(popup, "btn_reward");
    // The amount differs from the task's own 0.3, so the result text proves which of the two was
    // used. The success message itself is not shown as a toast.
    Send(Message("task_reward", {{"code", "0"}, {"msg", "领取成功"}, {"amount", "1.50"}}));
    Run(0.5);
    EXPECT_EQ(Popups(), std::vector<std::string>{"popup_money"});
    auto* result = Popup<PopupMoney>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(TextOf(result, "txt_rewards"), "任务已完成\r\n<#F4D405>恭喜获得奖励+1.50元</color>");
    EXPECT_TRUE(toasts.empty());
}

TEST_F(Tasks, WithdrawalButtonOpensTheHostsPageAndCloses) {
    SetTask(1, 2);
    PopupTask* popup = Opened();
    // Nothing is sent back by the host here, so the popup must close without waiting for an
    // answer.
    Click(popup, "btn_withdrawal");
    EXPECT_EQ(Calls("openWithdraw"), 1u);
    Run(1);
    EXPECT_TRUE(Popups().empty());
}

// ---------------------------------------------------------------- the task button

class TaskButton : public Tasks {
protected:
    void SetUp() override {
        Tasks::SetUp();
        busi->answers["getTaskReceive"] = 0;
        // Comes before the controller is created, so the main window finds the task and withdrawal
        // links already in place.
        ConnectTasksAndWithdrawal();
        controller = GameController::Create();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use item
        // without checking it again.
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(WindowGameMain::Instance(), nullptr);
        item = WindowGameMain::Instance()->FindUI<Engine::Node>("menu_item_task");
        ASSERT_NE(item, nullptr);
    }
    void TearDown() override {
        // The features and the controller's events are static and outlive the test; left filled,
        // they would carry this test's links into the next one.
        WindowGameMain::features = {};
        GameController::Events().Clear();
        Tasks::TearDown();
    }
    // Takes the last child as the red dot, so a child added after it would make this read the
    // wrong node.
    bool Dot() const { return item->GetChild(item->ChildCount() - 1)->ActiveSelf(); }

    GameController* controller = nullptr;
    Engine::Node* item = nullptr;
};

TEST_F(TaskButton, RedDotFollowsTheHostAndTheButtonOpensTheTask) {
    EXPECT_TRUE(item->ActiveSelf());
    EXPECT_FALSE(Dot());
    // Has to change before the message goes out, because the answer is looked up while the message
    // is handled.
    busi->answers["getTaskReceive"] = 2;
    // The message's own flag is not read: the host is asked.
    Send(Message("task_redot", {{"isShow", false}}));
    EXPECT_TRUE(Dot());
    busi->answers["getTaskReceive"] = 0;
    Send(Message("task_redot", {{"isShow", true}}));
    EXPECT_FALSE(Dot());
    item->GetComponent<UIButton>()->OnPointerClick({});
    EXPECT_EQ(Popups(), std::vector<std::string>{"popup_task"});
}

// Built on Tasks, not TaskButton, because the switch must be off before the window is created. It
// therefore clears the static links itself at the end.
TEST_F(Tasks, WithTheSwitchOffTheButtonIsHidden) {
    busi->answers["getOpenTask"] = false;
    ConnectTasksAndWithdrawal();
    ASSERT_NE(GameController::Create(), nullptr);
    Engine::Node* item = WindowGameMain::Instance()->FindUI<Engine::Node>("menu_item_task");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->ActiveSelf());
    // 1024 is the ball of the current merge task, so with the switch on this would be reported.
    GameController::Events().valueReached.Send(1024);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(GKIT::GEvent::Count(TaskMan::kOpenTaskEvent), 0u);
    WindowGameMain::features = {};
    GameController::Events().Clear();
}

TEST_F(TaskButton, TheFinalRewardPrizeOpensTheWithdrawalPopup) {
    // The hook is a static callable that the setup must have filled; calling it empty would fail,
    // so it is checked first.
    ASSERT_TRUE(PopupFinalrewardAward::openWithdrawal);
    PopupFinalrewardAward::openWithdrawal();
    EXPECT_EQ(Popups(), std::vector<std::string>{"popup_withdrawal"});
}

TEST_F(TaskButton, ThePrizePoolRulesOpenTheActivityRules) {
    ASSERT_TRUE(PopupFinalreward::openRules);
    PopupFinalreward::openRules();
    // A list of exactly one name also shows that the rules open without the prize pool popup
    // beneath them.
    ASSERT_EQ(Popups(), std::vector<std::string>{"popup_rules"});
    auto* rules = UIMan::Instance().FindPopup<PopupRules>();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->RType, RulesType::ActivityRules);
    EXPECT_EQ(rules->Content, PopupWithdrawal::kFailureReasons);
}

TEST_F(TaskButton, MergedBallsReachTheTaskManager) {
    // The values travel from the controller's event to the manager, which reports the task's 1024
    // and drops the 8.
    GameController::Events().valueReached.Send(1024);
    GameController::Events().valueReached.Send(8);
    EXPECT_EQ(Reports(), std::vector<int>{1024});
}

}  // namespace
}  // namespace Game
