#pragma once

#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "gameplay/RewardType.h"
#include "framework/ui/ViewNeeds.h"
#include "ui/PopupBase.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Game {

class UIButton;

// The reward after a rewarded video (and for other rewards the UI manager hands it): the icon of
// what is won and its amount. Either button grants it and closes the popup: a hammer or a bomb
// adds one to the player's count, cash and money play the red-packet fly, a cash-out grants
// nothing.
class PopupRewardProps : public PopupBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();

    void OnCreateOver() override;
    void Init() override;

    void InitData(RewardType type, float num);
    RewardType Type() const { return _type; }
    float Num() const { return _num; }
    // The amount as the popup shows it ("+1", "+0.3元", "0.3"); none for a cash-out, which
    // leaves the label as it was.
    static std::optional<std::string> NumText(RewardType type, float num);
    // The icon's sprite in the common atlas.
    static const char* IconName(RewardType type);

private:
    void OnClickReward();

    Engine::Ref<UIButton> _btnClose, _btnReward;
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::Text> _txtNum;
    RewardType _type = RewardType::Hammer;
    float _num = 0;
    bool _granted = false;
};

}  // namespace Game
