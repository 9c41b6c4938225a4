#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "framework/ui/ViewBase.h"

namespace Engine {
class Image;
class Node;
class Text;
}  // namespace Engine

namespace Game {

class UIButton;

// The balance against the withdrawal threshold on the super, target and HuanChong popups: the
// money, and below the threshold a bar with "balance/300" and a button to the withdrawal popup.
// Reads the balance once, when it is bound.
class UIMoneyProgress : public ViewBase {
public:
    static constexpr float targetBalance = 300.0f;
    static constexpr const char* kMoneyFormat = "{0:F2}元";
    static constexpr const char* kProgressFormat = "{00:N}/{1}";

    // Opens the withdrawal popup; the withdrawal screens set it. While unset the button asks the
    // host to open its own withdrawal page.
    static inline std::function<void()> OpenWithdrawal;

    void OnCreateOver() override;
    void Init() override;

    float CurrentBalance() const { return _currentBalance; }

private:
    void OnClickWithdrawal();

    Engine::Ref<Engine::Text> _txtMoney, _txtProgress;
    Engine::Ref<Engine::Image> _bar;
    Engine::Ref<UIButton> _btnWithdrawal;
    Engine::Ref<Engine::Node> _moneyProgress;
    float _currentBalance = 0;
};

}  // namespace Game
