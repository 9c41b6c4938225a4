#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace GKIT::UI {

// Catches clicks on any node. At creation it finds the graphic that receives the touches (its own,
// else the first among its descendants, else a new fully transparent image) and makes it a touch
// target. The input module delivers pointer events through the three public entry points.
class UIClickable : public Engine::Component {
public:
    static constexpr const char* kTypeName = "UIClickable";
    static constexpr const char* kNoGraphicLine =
        "UIClickable 找不到宿主对象, 确保已经其添加到<Graphic>或者<Image>对象上!";

    UIClickable() { SetFrameCalls(false, false); }

    std::function<void()> OnClicked;
    std::function<void()> OnTouchDown;
    std::function<void()> OnTouchUp;

    // Pointer events, called by the input module's UI hit testing.
    void OnPointerClick();
    void OnPointerDown();
    void OnPointerUp();

    Engine::Component* Graphic() const { return _graphic.Get(); }

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Component> _graphic;
};

}  // namespace GKIT::UI
