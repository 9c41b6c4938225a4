#pragma once

#include <any>
#include <optional>

#include "engine/core/Routine.h"
#include "framework/core/GEvent.h"
#include "framework/core/GSingleton.h"
#include "sdk/records/PopTaskData.h"

namespace Game {

// The host hands the player one task at a time: a merge task (make balls of a value) or a
// withdraw task. The task manager reports merges of the asked value to the host and opens the
// task popup; the host keeps the task list, decides completion and pays. Nothing is stored here:
// every read of the current task asks the host again.
class TaskMan : public GKIT::GSingleton<TaskMan> {
public:
    static constexpr const char* kOpenTaskEvent = "OpenTask";
    static constexpr const char* kTutorialFinishEvent = "OnTutorialFinish";
    static constexpr double kGuideFinishedDelay = 1.5;
    static constexpr const char* kNoTaskLog = "获取任务配置为空, 无法打开任务面板...";

    // The host's task switch.
    bool Enabled() const;
    // The host's current task; none when it has none.
    std::optional<PopTaskData> CurrentTask() const;

    // Binds "OpenTask" and "OnTutorialFinish" when tasks are enabled; nothing otherwise. A second
    // call binds nothing twice.
    void Init();
    bool Bound() const { return _bound; }

    void OnOpenTask(const std::any& data = {});
    // After 1.5 s, opens a withdraw task (the new-player red packet was taken).
    void OnGuideFinished(const std::any& data = {});
    void CheckWithdrawTask();
    // A merge made a ball of `ballValue` (-1: none): reported when it is the current merge task's value.
    void ReprotTask(int ballValue);

    // Back to the state before Init (tests).
    void Shutdown();

private:
    friend class GKIT::GSingleton<TaskMan>;
    TaskMan() = default;

    Engine::Routine DelayedWithdrawCheck();

    GKIT::EventCallback OpenTaskCallback() { return GKIT::EventCallback::Member(this, &TaskMan::OnOpenTask); }
    GKIT::EventCallback GuideFinishedCallback() { return GKIT::EventCallback::Member(this, &TaskMan::OnGuideFinished); }

    Engine::RoutineHandle _delayed;
    bool _bound = false;
};

}  // namespace Game
