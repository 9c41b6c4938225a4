/*
 * Keeps the task button's red dot in step with the host and turns a tap into the event that
 * TaskMan binds to open the task popup. Init, each host message and the dot's visibility all go
 * through OnSetRedot, which asks the host afresh.
 */
#include "economy/UIMenuItemTask.h"

#include "economy/TaskMan.h"
#include "engine/core/Node.h"
#include "sdk/Vendor.h"
#include "ui/UIButton.h"

namespace Game {

void UIMenuItemTask::OnCreateOver() {
    ViewBase::OnCreateOver();
    _redot = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("redot"));
}

void UIMenuItemTask::Init() {
    ViewBase::Init();
    // The argument has no effect; this call gives the dot its correct state before any message
    // arrives.
    OnSetRedot(false);
    Engine::Ref<UIMenuItemTask> self(this);
    // The handler outlives no button: once the node is gone a late message finds nothing.
    Vendor::Instance().SetTaskRedotHandle([self](bool flag) {
        if (UIMenuItemTask* item = self.Get()) item->OnSetRedot(flag);
    });
    if (auto* button = FindUI<UIButton>("btn_task")) AddButton(button, ButtonCallback::Member(this, &UIMenuItemTask::OnClickTask));
}

void UIMenuItemTask::OnSetRedot(bool) {
    if (Engine::Node* dot = _redot.Get()) dot->SetActive(Vendor::Instance().HasNewTask());
}

bool UIMenuItemTask::RedotShown() const {
    const Engine::Node* dot = _redot.Get();
    return dot && dot->ActiveSelf();
}

void UIMenuItemTask::OnClickTask() { SendEvent(TaskMan::kOpenTaskEvent); }

}  // namespace Game
