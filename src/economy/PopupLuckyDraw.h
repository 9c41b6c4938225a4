#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "framework/ui/ViewNeeds.h"
#include "ui/PopupBase.h"

namespace Engine {
class Node;
class Text;
class TemplateAsset;
}  // namespace Engine

namespace Game {

class RotaryRewardData;
class UIButton;

// The lucky wheel: six slots laid out from the host's wheel configuration. Start asks the host
// for a prize; the wheel turns four times plus the prize's slot angle and the prize is shown in
// the props reward popup. At most one request leaves every five seconds.
class PopupLuckyDraw : public PopupBase {
public:
    static constexpr float kClickLockSeconds = 5.0f;
    static constexpr float kSpinSeconds = 2.0f;
    static constexpr float kSpinDegrees = 1440.0f;
    static constexpr float kSlotDegrees = 60.0f;
    static constexpr int kSlots = 6;
    static constexpr const char* kNoNetwork = "当前网络异常，无法抽奖。";
    static constexpr const char* kCoolingDown = "抽奖冷却中...";
    static constexpr const char* kNoDrawsLeft = "当日次数已不足，请明日再来";

    static const GKIT::UI::ViewNeeds& Needs();

    void OnCreateOver() override;
    void Init() override;
    void OnDestroy() override;

    void InitWithData();
    void OnClickStart();

    // Where the wheel stops for a prize type: 60 degrees per type after the first, types
    // outside 1..6 held to the nearest end.
    static float PrizeAngle(int rewardType);
    // The prize in yuan, 0 when the host's text is not a number.
    static float RewardNumber(const std::optional<std::string>& value);

    bool IsOnRolling() const { return _isOnRolling; }
    bool ClickLock() const { return _clickLock; }
    int RestCount() const { return _restCount; }
    // The slots made on the wheel, by slot.
    int SlotCount() const { return _slotCount; }

private:
    void StartLuckyDraw();
    void OnGetLuckyDrawResult(const RotaryRewardData& data);
    void UpdateRestCount();

    Engine::Ref<UIButton> _btnClose, _btnStart;
    Engine::Ref<Engine::Node> _wheel, _prefabNode;
    Engine::Ref<Engine::Text> _labelNum;
    std::map<int, std::shared_ptr<const Engine::TemplateAsset>> _typeTemplates;
    bool _isOnRolling = false;
    int _restCount = 10;
    bool _clickLock = false;
    float _clickLockTime = kClickLockSeconds;
    int _slotCount = 0;
    // Tells a host answer that arrives after the popup went away that there is no one to show it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Game
