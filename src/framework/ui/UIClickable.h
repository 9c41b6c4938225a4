#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/input/PointerHandler.h"
#include "engine/ui/Graphic.h"

namespace GKIT::UI {

// Catches clicks on any node. At creation it finds the graphic that receives the touches (its own,
// else the first among its descendants, else a new fully transparent image) and makes it a touch
// target; the input module then delivers presses, releases and clicks.
class UIClickable : public Engine::PointerHandler {
public:
    static constexpr const char* kTypeName = "UIClickable";
    static constexpr const char* kNoGraphicLine =
        "UIClickable 找不到宿主对象, 确保已经其添加到<Graphic>或者<Image>对象上!";

    UIClickable() { SetFrameCalls(false, false); }

    std::function<void()> OnClicked;
    std::function<void()> OnTouchDown;
    std::function<void()> OnTouchUp;

    void OnPointerClick(const Engine::PointerEvent& e) override;
    void OnPointerDown(const Engine::PointerEvent& e) override;
    void OnPointerUp(const Engine::PointerEvent& e) override;

    Engine::Graphic* Graphic() const { return _graphic.Get(); }

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Graphic> _graphic;
};

}  // namespace GKIT::UI
