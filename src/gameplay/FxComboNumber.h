#pragma once

#include <string>

#include "engine/core/Object.h"
#include "framework/ui/ViewBase.h"
#include "gameplay/BingoType.h"

namespace Engine {
class Image;
class Node;
}  // namespace Engine

namespace Game {

class AnimatorHelper;

// The combo number next to the combo word ("x3"); it pops with its animation and hides at the
// animation's "hide".
class FxComboNumber : public ViewBase {
public:
    static constexpr const char* kOpenTrigger = "open";
    static constexpr const char* kHideEvent = "hide";

    void OnCreateOver() override;
    void Init() override;

    void PlayAnimation(ComboNumberType type);

    Engine::Image* TxtNumber() const { return _txtNumber.Get(); }
    Engine::Node* NumberObject() const { return _fxComboNumberObj.Get(); }

private:
    void OnNumberEvent(const std::string& key);

    Engine::Ref<Engine::Image> _txtNumber;
    Engine::Ref<Engine::Node> _fxComboNumberObj;
    Engine::Ref<AnimatorHelper> _fxComboNumber;
};

}  // namespace Game
