/*
 * Shows the bubble by activating its node and firing the animator's trigger, and hides it again
 * from a frame event. Init connects that event, so it has to run before the first Show, or the
 * bubble would stay visible.
 */
#include "gameplay/FxBubble.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/res/ResMan.h"
#include "gameplay/AnimatorHelper.h"
#include "config/G.h"

namespace Game {

const GKIT::UI::ViewNeeds& FxBubble::Needs() {
    static const GKIT::UI::ViewNeeds needs{"FxBubble", {{"target_fx", AnimatorHelper::kTypeName}}, {}};
    return needs;
}

FxBubble* FxBubble::Create(Engine::Node* parent) { return GKIT::ResMan::CreateUI<FxBubble>(G::Address::FxBubble, parent); }

void FxBubble::OnCreateOver() {
    ViewBase::OnCreateOver();
    _targetFx = FindUI<AnimatorHelper>("target_fx");
    if (!_targetFx) Engine::Log::Error("FxBubble: the binder lacks target_fx (AnimatorHelper)");
}

void FxBubble::Init() {
    SetActive(false);
    if (AnimatorHelper* fx = _targetFx.Get()) {
        // The handler holds a reference it checks at each event, since the bubble may be gone by
        // then.
        Engine::Ref<FxBubble> self(this);
        fx->OnFrameEvent = [self](const std::string& key) {
            if (FxBubble* bubble = self.Get()) bubble->OnTargetEvent(key);
        };
    }
}

void FxBubble::PlayAnimation() {
    SetActive(true);
    if (AnimatorHelper* fx = _targetFx.Get()) fx->SetTrigger(kOpenTrigger);
}

void FxBubble::Show(Engine::Vec3 worldPos) {
    // Moved before it is activated, so it does not appear at its previous place.
    SetPosition(worldPos);
    PlayAnimation();
}

void FxBubble::OnTargetEvent(const std::string& key) {
    if (key.empty()) SetActive(false);
}

}  // namespace Game
