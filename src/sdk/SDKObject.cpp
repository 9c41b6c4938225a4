/*
 * Subscribes to the application's events in Awake and removes the subscriptions by their ids in
 * OnDestroy, because the lambdas hold this. Callbacks are tested when an event arrives, so they
 * may be set late, except OnAwake, which runs once at the end of Awake.
 */
#include "sdk/SDKObject.h"

#include "engine/platform/AppEvents.h"

namespace Game {

void SDKObject::Awake() {
    _pauseId = Engine::AppEvents::OnPause([this](bool paused) {
        if (OnPause) OnPause(paused);
    });
    // Losing focus counts as a pause, gaining it as a resume.
    _focusId = Engine::AppEvents::OnFocus([this](bool focused) {
        if (OnPause) OnPause(!focused);
    });
    _quitId = Engine::AppEvents::OnQuit([this] {
        if (OnQuit) OnQuit();
    });
    if (OnAwake) OnAwake();
}

void SDKObject::Update() {
    if (OnUpdate) OnUpdate();
}

void SDKObject::OnDestroy() {
    Engine::AppEvents::Remove(_pauseId);
    Engine::AppEvents::Remove(_focusId);
    Engine::AppEvents::Remove(_quitId);
}

}  // namespace Game
