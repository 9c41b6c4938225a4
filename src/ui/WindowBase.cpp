/*
 * Runs a window's opening and closing steps and calls the optional handlers between them. Opening
 * finishes at once; closing may wait for a fade before OnFinishClose unregisters, disposes and
 * destroys the view. Derived classes change single steps by overriding the virtual methods.
 */
#include "ui/WindowBase.h"

#include "engine/core/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/UIMan.h"

namespace Game {

void WindowBase::Open() {
    OnBeforeOpen();
    OnOpen();
}

void WindowBase::Close() {
    OnBeforeClose();
    if (BeforeCloseHandle) BeforeCloseHandle();
    OnClose();
}

void WindowBase::OnBeforeOpen() {
    if (BeforeOpenHandle) BeforeOpenHandle();
}

void WindowBase::OnOpen() { OnFinishOpen(); }

void WindowBase::OnFinishOpen() {
    if (FinishOpenHandle) FinishOpenHandle();
}

void WindowBase::OnClose() {
    PlaySound(kCloseSound);
    Engine::CanvasGroup* group = CanvasGroup();
    if (!group) {
        OnFinishClose();
        return;
    }
    // Paired with SubDisableRef in the completion. The fade outlasts this call, so the completion
    // holds a Ref and does nothing if the view has died meanwhile.
    AddDisableRef();
    Engine::Ref<WindowBase> self(this);
    Engine::DOFade(group, 0, kFadeOutSeconds).OnComplete([self] {
        if (!self) return;
        self->SubDisableRef();
        self->OnFinishClose();
    });
}

void WindowBase::OnFinishClose() {
    // A second close that overlapped the first (a close-all during a fade) finds it done.
    if (_closed) return;
    // Set first, so a close triggered from the handlers below returns early.
    _closed = true;
    // HasInstance keeps a late close from creating a whole UI root just to unregister.
    if (UIMan::HasInstance()) UIMan::Instance().CloseWindow(this);
    if (FinishCloseHandle) FinishCloseHandle();
    // Fetched before Dispose, while the view can still be asked for its node.
    Engine::Node* node = GetNode();
    Dispose();
    if (node) node->Destroy();
}

}  // namespace Game
