#include "framework/ui/UIClickable.h"

#include "engine/core/Node.h"
#include "framework/core/GLog.h"
#include "framework/ui/UIHooks.h"

namespace GKIT::UI {
namespace {

Engine::Component* FirstGraphicBelow(Engine::Node* node) {
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        Engine::Node* child = node->GetChild(i);
        if (Engine::Component* g = UIHooks::FindGraphic(child)) return g;
        if (Engine::Component* g = FirstGraphicBelow(child)) return g;
    }
    return nullptr;
}

}  // namespace

void UIClickable::Awake() {
    Engine::Node* node = GetNode();
    Engine::Component* graphic = nullptr;
    if (UIHooks::FindGraphic) {
        graphic = UIHooks::FindGraphic(node);
        if (!graphic) graphic = FirstGraphicBelow(node);
    }
    if (!graphic && UIHooks::AddImage) graphic = UIHooks::AddImage(node, 0, 0, 0, 0);
    if (graphic) {
        _graphic = graphic;
        if (UIHooks::SetRaycastTarget) UIHooks::SetRaycastTarget(graphic, true);
    } else {
        GLog::E(kNoGraphicLine);
    }
}

void UIClickable::OnPointerClick() {
    if (OnClicked) OnClicked();
}

void UIClickable::OnPointerDown() {
    if (OnTouchDown) OnTouchDown();
}

void UIClickable::OnPointerUp() {
    if (OnTouchUp) OnTouchUp();
}

}  // namespace GKIT::UI
