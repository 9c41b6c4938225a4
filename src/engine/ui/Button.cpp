#include "engine/ui/Button.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Engine {

Graphic* Button::TargetGraphic() const {
    if (Graphic* g = _target.Get()) return g;
    return GetNode() ? GetNode()->GetComponent<Graphic>() : nullptr;
}

void Button::SetInteractable(bool on) {
    _interactable = on;
    if (!on) _isPressed = false;
    ApplyTint();
}

void Button::SetColors(Color normal, Color pressed, Color disabled) {
    _normal = normal;
    _pressed = pressed;
    _disabled = disabled;
    ApplyTint();
}

// The tint multiplies the graphic's own colour, as authored: the graphic keeps its colour and
// the button decides what multiplies it.
void Button::ApplyTint() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    const Color tint = !CanClick() ? _disabled : (_isPressed ? _pressed : _normal);
    g->SetTint(tint);
}

bool Button::CanClick() const { return _interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(GetNode()); }

int Button::AddListener(Listener listener) {
    _listeners.push_back({_nextId, std::move(listener)});
    return _nextId++;
}

void Button::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
}

void Button::RemoveAllListeners() { _listeners.clear(); }

void Button::OnPointerDown(const PointerEvent&) {
    if (!CanClick()) return;
    _isPressed = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEvent&) {
    _isPressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (!CanClick()) return;
    // A listener may add or remove listeners, or destroy the button: call a copy.
    const auto listeners = _listeners;
    for (const Entry& e : listeners)
        if (e.fn) e.fn();
}

void Button::OnDisable() {
    _isPressed = false;
    ApplyTint();
}

}  // namespace Engine
