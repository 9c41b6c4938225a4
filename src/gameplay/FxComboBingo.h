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

// The combo word after a chain of merges, in English and Chinese pictures; it pops in and out
// with its animation and hides at the animation's "hide".
class FxComboBingo : public ViewBase {
public:
    static constexpr const char* kOpenTrigger = "open";
    static constexpr const char* kHideEvent = "hide";

    void OnCreateOver() override;
    void Init() override;

    void PlayAnimation(BingoType type);

    Engine::Image* TxtComboEn() const { return _txtComboEn.Get(); }
    Engine::Image* TxtComboCn() const { return _txtComboCn.Get(); }
    Engine::Node* ComboObject() const { return _fxComboBingo.Get(); }

private:
    void OnTextEvent(const std::string& key);

    Engine::Ref<Engine::Image> _txtComboEn, _txtComboCn;
    Engine::Ref<AnimatorHelper> _fxComboText;
    Engine::Ref<Engine::Node> _fxComboBingo;
};

}  // namespace Game
