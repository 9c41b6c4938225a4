#include "ui/PopupBase.h"

#include "engine/anim/AnimationSet.h"

namespace Game {
namespace {

// Only an animator whose controller knows the trigger will ever send the end event; any other
// popup opens and closes the plain way rather than waiting for ever.
Engine::Animator* AnimatorFor(Engine::Animator* animator, const char* trigger) {
    if (!animator || !animator->Controller() || !animator->Controller()->ClipForTrigger(trigger)) return nullptr;
    return animator;
}

}  // namespace

void PopupBase::OnOpen() {
    Engine::Animator* animator = AnimatorFor(AnimController(), kOpenTrigger);
    if (!animator) {
        WindowBase::OnOpen();
        return;
    }
    AddDisableRef();
    animator->SetTrigger(kOpenTrigger);
}

void PopupBase::OnClose() {
    Engine::Animator* animator = AnimatorFor(AnimController(), kCloseTrigger);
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
