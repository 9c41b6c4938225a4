#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ui/ViewNeeds.h"
#include "ui/PopupBase.h"

namespace Engine {
class Image;
class Node;
class Text;
}  // namespace Engine

namespace Game {

class PopupRewardProps;
class SigninRewardConfig;
class SignInRewardData;
class UIButton;

// One day card of the sign-in calendar: a gift or a red packet, signed (ticked and masked) or
// not, and drawn in the "today" colours when it is the day the player can sign now.
class SigninItem : public ViewBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();

    void OnCreateOver() override;
    void InitData(const SigninRewardConfig& entry, int day, bool canSign);

    bool CanSign() const { return _canSign; }
    int RewardType() const { return _rewardType; }
    int TargetTag() const { return _targetTag; }

private:
    void Refresh();

    int _rewardType = 0;
    int _targetTag = 0;
    bool _canSign = false;
    Engine::Color _todayColor, _greenColor, _purpleColor;
    Engine::Ref<Engine::Image> _icon, _iconBg;
    Engine::Ref<Engine::Text> _txtDay;
    Engine::Ref<Engine::Node> _mask, _iconMoney, _moneyMask, _confirm;
};

// The daily sign-in calendar: the host keeps the days and whether today's sign-in is open; a
// sign-in pays a cash amount shown in the props reward popup.
class PopupSignIn : public PopupBase {
public:
    static constexpr const char* kTitleFormat = "再签到<color=yellow>{0}天</color>，可获得<color=yellow>现金奖励</color>";
    static constexpr const char* kDayFormat = "第{0}天";
    static constexpr const char* kSignTomorrow = "明日可签到";
    static constexpr int kColumns = 4;
    static inline const Engine::Vec2 kCellSize{200.0f, 236.0f};

    static const GKIT::UI::ViewNeeds& Needs();

    void OnCreateOver() override;
    void Init() override;
    void OnDestroy() override;

    const std::vector<Engine::Ref<SigninItem>>& Items() const { return _signinItems; }
    PopupRewardProps* LastReward() const { return _popupReward.Get(); }

private:
    void UpdateItem();
    void UpdateButtons();
    void OnClickReceive();
    void OnClickFinish();
    void OnSignIn(const SignInRewardData& data);

    bool _isSignIn = false;
    std::vector<Engine::Ref<SigninItem>> _signinItems;
    Engine::Ref<PopupRewardProps> _popupReward;
    Engine::Ref<UIButton> _btnClose, _btnFinish, _btnReceive;
    Engine::Ref<Engine::Node> _content;
    Engine::Ref<Engine::Text> _txtTitle;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Game
