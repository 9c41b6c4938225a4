/*
 * Shows one task in one of two layouts, for withdrawing or for combining balls, and lets the
 * player act on it. InitWithData stores the task, resets the title, picks the layout and then
 * switches on the parts its status calls for. Claiming goes through Vendor, whose answer opens the
 * money popup or a toast and then closes this one; the other buttons close it straight away.
 * Widgets are mostly found by name at each use, and a name that is not found is passed over.
 */
#include "economy/PopupTask.h"

#include <functional>

#include "config/TextFormat.h"
#include "economy/PopupMoney.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "gameplay/UIBallIcon.h"
#include "sdk/Vendor.h"
#include "ui/UIButton.h"
#include "ui/UIMan.h"

namespace Game {

// Some names used below, such as btn_combine and next_mission, are not listed; the lookups for
// them tolerate a missing widget.
const GKIT::UI::ViewNeeds& PopupTask::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupTask",
                                           {{"root", ""},
                                            {"btn_close", "UIButton"},
                                            {"btn_reward", "UIButton"},
                                            {"content_withdraw", ""},
                                            {"content_combine", ""},
                                            {"cur_ball_icon", ""},
                                            {"next_ball_icon", ""},
                                            {"txt_reward", "Text"},
                                            {"txt_title", "Text"}},
                                           {}};
    return needs;
}

void PopupTask::OnCreateOver() {
    EconomyPopup::OnCreateOver();
    if (Engine::Node* n = FindUI<Engine::Node>("cur_ball_icon")) _curBallIcon = Engine::Ref<UIBallIcon>(AddSubUI<UIBallIcon>(n));
    if (Engine::Node* n = FindUI<Engine::Node>("next_ball_icon")) _nextBallIcon = Engine::Ref<UIBallIcon>(AddSubUI<UIBallIcon>(n));
}

void PopupTask::Init() {
    EconomyPopup::Init();
    // Pairs a button's name with its handler and skips a button that is not found.
    auto bind = [this](const char* name, void (PopupTask::*method)()) {
        if (auto* b = FindUI<UIButton>(name)) AddButton(b, ButtonCallback::Member(this, method));
    };
    bind("btn_close", &PopupTask::OnClickClose);
    bind("btn_combine", &PopupTask::OnClickCombine);
    bind("btn_withdrawal", &PopupTask::OnClickWithdrawal);
    bind("btn_reward", &PopupTask::OnClickReward);
}

void PopupTask::Show(const char* name, bool shown) const {
    if (Engine::Node* n = FindUI<Engine::Node>(name)) n->SetActive(shown);
}

void PopupTask::SetText(const char* name, const std::string& text) const {
    if (auto* t = FindUI<Engine::Text>(name)) t->SetText(text);
}

// Any count below 2, zero included, gives the fixed one-ball text; a count of 3 is formatted into
// kBallsInfo.
std::string PopupTask::CurTaskInfo(int tagNum) {
    return tagNum < 2 ? std::string(kOneBallInfo) : TextFormat::Format(kBallsInfo, int64_t{tagNum});
}

void PopupTask::InitWithData(const PopTaskData& data) {
    _data = data;
    // An amount of "0.5" is shown as "+0.5元"; without an amount only the sign and the unit remain.
    SetText("txt_reward", "+" + data.amount.value_or("") + "元");
    SetText("txt_title", kTitle);
    Show("title_complete", false);
    const PopTaskStatus status = data.Status();
    if (data.IsWithdrawTask()) {
        Show("content_withdraw", true);
        // Both action buttons start hidden. CanClaim then shows the withdrawal button and Normal
        // the combine button, while any other status leaves both hidden.
        for (const char* name : {"content_combine", "next_mission", "btn_combine", "btn_withdrawal"}) Show(name, false);
        if (status == PopTaskStatus::CanClaim) {
            Show("title_complete", true);
            SetText("txt_title", kTitleDone);
            Show("btn_withdrawal", true);
        } else if (status == PopTaskStatus::Normal) {
            Show("btn_combine", true);
        }
    } else {
        Show("content_combine", true);
        // Hidden first, so that each status branch below only has to switch on its own button.
        for (const char* name : {"content_withdraw", "btn_reward", "btn_combine", "btn_claimed"}) Show(name, false);
        SetText("txt_cur_task_info", CurTaskInfo(data.tagNum));
        if (UIBallIcon* icon = _curBallIcon.Get()) icon->SetBallValue(data.extNum);
        // A nextExtNum of 0 or less means there is no next ball, and its line is hidden.
        const bool hasNext = data.nextExtNum > 0;
        Show("next_mission", hasNext);
        // The next ball is drawn whenever its line shows, so it never shows a stale ball.
        if (UIBallIcon* icon = _nextBallIcon.Get(); icon && hasNext) icon->SetBallValue(data.nextExtNum);
        if (status == PopTaskStatus::CanClaim) {
            Show("title_complete", true);
            SetText("txt_title", kTitleDone);
            Show("btn_reward", true);
        } else if (status == PopTaskStatus::Claimed) {
            Show("title_complete", true);
            Show("btn_claimed", true);
            SetText("txt_title", kTitleDone);
            if (auto* icon = FindUI<Engine::Image>("reward_icon"))
                icon->SetColor(Engine::Color{kClaimedGrey, kClaimedGrey, kClaimedGrey, 1});
        } else {
            Show("btn_combine", true);
        }
    }
    // Runs last, because the texts and the visibility set above can change the sizes.
    RebuildLayout();
}

// The lambda is held in a std::function so that it can call itself; nodes without a layout group
// are only walked through.
void PopupTask::RebuildLayout() {
    Engine::Node* root = FindUI<Engine::Node>("root");
    if (!root) return;
    // Inner groups first, so that the outer ones see their final sizes.
    std::function<void(Engine::Node*)> rebuild = [&](Engine::Node* n) {
        for (size_t i = 0; i < n->ChildCount(); ++i) rebuild(n->GetChild(i));
        if (auto* layout = n->GetComponent<Engine::VerticalLayoutGroup>()) layout->RebuildImmediate();
    };
    rebuild(root);
}

void PopupTask::OnClickClose() { CloseWithHooksOnce(); }

void PopupTask::OnClickCombine() { CloseWithHooksOnce(); }

// The Closing check keeps a second tap from opening the withdrawal page again while the popup is
// going away.
void PopupTask::OnClickWithdrawal() {
    if (Closing()) return;
    Vendor::Instance().OpenWithdraw();
    CloseWithHooksOnce();
}

void PopupTask::OnClickReward() {
    // A tap counts only once InitWithData has stored a task. _claiming blocks further taps while
    // the answer is awaited, so one reward is not requested twice; it is not reset here, since
    // success and failure both end in closing.
    if (!_data || _claiming || Closing()) return;
    _claiming = true;
    Engine::Ref<PopupTask> self(this);
    Vendor::Instance().GetTaskReward(_data->taskId, [self](const TaskRewardData& answer) {
        // The reward was granted whether or not the popup is still there: the player sees it.
        if (answer.Success()) {
            UIMan::Instance().OpenPopupMoney<PopupMoney>(answer.amount.value_or(""), PopupMoneyType::Task);
        } else {
            UIMan::Instance().Toast(answer.msg.value_or(""));
        }
        // The popup may be gone by the time the answer comes, so it is reached through the Ref and
        // closed only if it still exists.
        if (PopupTask* popup = self.Get()) popup->CloseWithHooksOnce();
    });
}

}  // namespace Game
