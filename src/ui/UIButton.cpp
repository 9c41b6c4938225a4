/*
 * Adds a press animation and a throttled action to the engine's button. Pointer events start the
 * scale tweens and run the action, while Update notices the pointer leaving and counts down the
 * cool-down.
 */
#include "ui/UIButton.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/input/Input.h"
#include "engine/input/UIRaycaster.h"

namespace Game {

void UIButton::Awake() {
    Engine::Button::Awake();
    if (Engine::Node* node = GetNode()) lastVect = node->LocalScale();
    // An authored scale of 1 shrinks to 0.9. The step is a fixed 0.1, not a tenth of the scale.
    targetVect = {lastVect.x - 0.1f, lastVect.y - 0.1f, lastVect.z - 0.1f};
}

void UIButton::ScaleTo(Engine::Vec3 scale) {
    Engine::Node* node = GetNode();
    if (!node) return;
    // Otherwise a quick release would leave two tweens pulling at the same scale.
    _scaleTween.Kill();
    _scaleTween = Engine::DOScale(node, scale, distant);
}

void UIButton::OnPointerDown(const Engine::PointerEvent& e) {
    Engine::Button::OnPointerDown(e);
    _inside = true;
    if (isZoom) ScaleTo(targetVect);
}

void UIButton::OnPointerExit() {
    _inside = false;
    if (isZoom) ScaleTo(lastVect);
}

void UIButton::OnPointerUp(const Engine::PointerEvent& e) {
    Engine::Button::OnPointerUp(e);
    _inside = false;
    if (isZoom) ScaleTo(lastVect);
    // isClick means ready; clearing it starts the cool-down that Update ends after clickDistant
    // seconds.
    if (isClick) {
        if (_delegate) _delegate();
        isClick = false;
    }
}

// OnPointerExit clears _inside, so leaving is handled once per press.
void UIButton::Update() {
    // The input module reports presses and releases only; leaving the button while pressing
    // is seen here.
    if (_inside && Pressed() &&
        !Engine::UIRaycaster::RectangleContainsScreenPoint(GetNode(), Engine::Input::PointerPosition()))
        OnPointerExit();
    if (!isClick) {
        clickTime += Engine::Time::DeltaTime();
        if (clickTime >= clickDistant) {
            isClick = true;
            clickTime = 0;
        }
    }
}

}  // namespace Game
