#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace Game {

// A button that shrinks while pressed and may carry one click action with a cool-down. Its
// ordinary click listeners (Engine::Button::AddListener, ViewBase::AddButton) run on every
// click; only the action set here is throttled.
class UIButton : public Engine::Button {
public:
    static constexpr const char* kTypeName = "UIButton";

    UIButton() { SetFrameCalls(true, false); }

    bool isZoom = true;
    float distant = 0.2f;  // seconds of the press and release scale tweens
    Engine::Vec3 targetVect{0.9f, 0.9f, 0.9f};
    Engine::Vec3 lastVect{1, 1, 1};
    float clickTime = 0;
    float clickDistant = 1;  // seconds of game time before the action may run again
    bool isClick = true;

    // Sets the one click action, replacing an earlier one. (Listeners of the base button are
    // added through Engine::Button::AddListener.)
    void AddListener(std::function<void()> action) { _delegate = std::move(action); }
    bool HasAction() const { return static_cast<bool>(_delegate); }

    void OnPointerDown(const Engine::PointerEvent& e) override;
    void OnPointerUp(const Engine::PointerEvent& e) override;
    // The pointer left the button while pressing it.
    void OnPointerExit();

protected:
    void Awake() override;
    void Update() override;

private:
    void ScaleTo(Engine::Vec3 scale);

    std::function<void()> _delegate;
    Engine::Tween _scaleTween;
    bool _inside = false;
};

}  // namespace Game
