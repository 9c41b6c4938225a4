#include "ui/PopupBase.h"

namespace Game {

void PopupBase::OnOpen() {
    Engine::Animator* animator = AnimController();
    if (!animator) {
        WindowBase::OnOpen();
        return;
    }
    AddDisableRef();
    animator->SetTrigger(kOpenTrigger);
}

void PopupBase::OnClose() {
    Engine::Animator* animator = AnimController();
    if (!animator) {
        WindowBase::OnClose();
        return;
    }
    PlaySound(kCloseSound);
    AddDisableRef();
    animator->SetTrigger(kCloseTrigger);
}

void PopupBase::OnAnimEvent(const std::string& eventName) {
    if (eventName == kOpenEnd) {
        SubDisableRef();
        OnFinishOpen();
    } else if (eventName == kCloseEnd) {
        SubDisableRef();
        OnFinishClose();
    }
}

void PopupBase::CloseDirectly(bool playCloseSound) {
    if (playCloseSound) PlaySound(kCloseSound);
    OnFinishClose();
}

}  // namespace Game
