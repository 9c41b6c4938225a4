#include "economy/TaskMan.h"

#include "economy/PopupTask.h"
#include "engine/core/Node.h"
#include "framework/core/GLog.h"
#include "sdk/Vendor.h"
#include "ui/UIMan.h"

namespace Game {

bool TaskMan::Enabled() const { return Vendor::Instance().TaskEnabled(); }

std::optional<PopTaskData> TaskMan::CurrentTask() const { return Vendor::Instance().GetTaskConfig(); }

void TaskMan::Init() {
    if (_bound || !Enabled()) return;
    GKIT::GEvent::Bind(kOpenTaskEvent, OpenTaskCallback());
    GKIT::GEvent::Bind(kTutorialFinishEvent, GuideFinishedCallback());
    _bound = true;
}

void TaskMan::Shutdown() {
    if (_bound) {
        GKIT::GEvent::Release(kOpenTaskEvent, OpenTaskCallback());
        GKIT::GEvent::Release(kTutorialFinishEvent, GuideFinishedCallback());
    }
    _bound = false;
    _delayed.Stop();
    _delayed = {};
}

void TaskMan::OnOpenTask(const std::any&) {
    if (!Enabled()) return;
    const std::optional<PopTaskData> task = CurrentTask();
    if (!task) {
        GKIT::GLog::D(kNoTaskLog);
        return;
    }
    // One task popup at a time: the delayed withdraw check may come while the player has it open.
    if (auto* open = UIMan::Instance().FindPopup<PopupTask>(); open && !open->Closing()) return;
    UIMan::Instance().OpenPopupTask<PopupTask>(*task);
}

void TaskMan::OnGuideFinished(const std::any&) {
    if (!Enabled()) return;
    Engine::Node* host = UIMan::Instance().GetNode();
    if (!host) return;
    // A second red packet inside the wait starts the wait again: one popup, not two.
    _delayed.Stop();
    _delayed = Engine::StartRoutine(host, DelayedWithdrawCheck());
}

Engine::Routine TaskMan::DelayedWithdrawCheck() {
    co_await Engine::WaitForSeconds(kGuideFinishedDelay);
    CheckWithdrawTask();
}

void TaskMan::CheckWithdrawTask() {
    const std::optional<PopTaskData> task = CurrentTask();
    if (task && task->IsWithdrawTask()) OnOpenTask();
}

void TaskMan::ReprotTask(int ballValue) {
    if (!Enabled()) return;
    const std::optional<PopTaskData> task = CurrentTask();
    // -1 (a merge without a new ball) is never a ball value, whatever a damaged task list asks for.
    if (ballValue <= 0 || !task || task->IsWithdrawTask() || ballValue != task->extNum) return;
    Vendor::Instance().ReportTask(ballValue);
}

}  // namespace Game
