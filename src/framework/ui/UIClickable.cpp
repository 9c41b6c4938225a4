/*
 * Settles on awakening which graphic receives the touches, then passes each pointer notification
 * to its callback, if one is set.
 */
#include "framework/ui/UIClickable.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "framework/core/GLog.h"

namespace GKIT::UI {

void UIClickable::Awake() {
    Engine::Node* node = GetNode();
    Engine::Graphic* graphic = node->GetComponent<Engine::Graphic>();
    if (!graphic) graphic = node->GetComponentInChildren<Engine::Graphic>();
    if (!graphic) {
        auto* image = node->AddComponent<Engine::Image>();
        image->SetColor(Engine::Color::Clear());
        graphic = image;
    }
    if (graphic) {
        _graphic = graphic;
        // Applies to a graphic that already existed as well, since it may have been set up to
        // ignore pointers.
        graphic->SetRaycastTarget(true);
    } else {
        GLog::E(kNoGraphicLine);
    }
}

void UIClickable::OnPointerClick(const Engine::PointerEvent&) {
    if (OnClicked) OnClicked();
}

void UIClickable::OnPointerDown(const Engine::PointerEvent&) {
    if (OnTouchDown) OnTouchDown();
}

void UIClickable::OnPointerUp(const Engine::PointerEvent&) {
    if (OnTouchUp) OnTouchUp();
}

}  // namespace GKIT::UI
