/*
 * Passes the component's lifecycle and animation notifications on to the callbacks a view has set,
 * dropping those without one, starts delays on its own node and keeps the adopted views until it
 * is destroyed.
 */
#include "framework/ui/UIBinder.h"

#include "framework/ui/UIElementBase.h"

namespace GKIT::UI {

UIBinder::UIBinder() { SetFrameCalls(false, false); }

// Views go first, while the node they were bound to still exists.
UIBinder::~UIBinder() { _views.clear(); }

void UIBinder::OnFrameEvent(const std::string& eventName) {
    if (OnAnimEvent) OnAnimEvent(eventName);
}

Engine::RoutineHandle UIBinder::OnDelay(double seconds, std::function<void()> callback) {
    return Engine::Delay(GetNode(), seconds, std::move(callback));
}

UIElementBase* UIBinder::Adopt(std::unique_ptr<UIElementBase> view) {
    // The returned pointer outlives growth of the list: only the unique_ptr moves, not the view.
    _views.push_back(std::move(view));
    return _views.back().get();
}

void UIBinder::OnEnable() {
    if (OnViewEnabled) OnViewEnabled();
}

void UIBinder::OnDisable() {
    if (OnViewDisabled) OnViewDisabled();
}

void UIBinder::Start() {
    if (OnViewStart) OnViewStart();
}

void UIBinder::OnDestroy() {
    if (OnViewDestroy) OnViewDestroy();
}

}  // namespace GKIT::UI
