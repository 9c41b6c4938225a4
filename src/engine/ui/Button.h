#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/PointerHandler.h"

namespace Engine {

class Graphic;

// A pressable control: tints its target graphic (normal, pressed, disabled) and calls its click
// listeners when a press is released over it. The input module delivers the pointer's press,
// release and click to the nearest handler above the graphic that was hit.
class Button : public PointerHandler {
public:
    using Listener = std::function<void()>;

    Button() { SetFrameCalls(false, false); }

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    // Null: the first graphic on the button's node.
    void SetTargetGraphic(Graphic* g) { _target = g; }
    Graphic* TargetGraphic() const;
    Color NormalColor() const { return _normal; }
    Color PressedColor() const { return _pressed; }
    Color DisabledColor() const { return _disabled; }
    void SetColors(Color normal, Color pressed, Color disabled);

    // Returns an id for RemoveListener.
    int AddListener(Listener listener);
    void RemoveListener(int id);
    void RemoveAllListeners();
    size_t ListenerCount() const { return _listeners.size(); }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    bool Pressed() const { return _isPressed; }

protected:
    void Start() override { ApplyTint(); }
    void OnDisable() override;
    // True when clicks are allowed: interactable here and in every canvas group above.
    bool CanClick() const;

private:
    void ApplyTint();
    bool _interactable = true;
    bool _isPressed = false;
    Ref<Graphic> _target;
    Color _normal = Color::White();
    Color _pressed{0.78f, 0.78f, 0.78f, 1};
    Color _disabled{0.78f, 0.78f, 0.78f, 0.5f};
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> _listeners;
    int _nextId = 1;
};

}  // namespace Engine
