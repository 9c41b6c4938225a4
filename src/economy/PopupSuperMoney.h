#pragma once

#include "economy/RedpacketData.h"
#include "economy/RewardPopupBase.h"
#include "framework/ui/ViewNeeds.h"

namespace Game {

class UIMoneyProgress;

// The "super" red packet: taken after a video, or left with the close button, which shows only
// after a while so that it is not tapped by mistake.
class PopupSuperMoney : public RewardPopupBase {
public:
    // What it cannot work without in its template (checked when it is made and by the asset check).
    static const GKIT::UI::ViewNeeds& Needs();
    void OnCreateOver() override;
    void Init() override;

    RedpacketData Data;

    UIMoneyProgress* MoneyProgress() const { return _moneyProgress.Get(); }

private:
    void OnClickClose();
    void OnClickReceive();

    Engine::Ref<UIButton> _btnClose, _btnReceive;
    Engine::Ref<UIMoneyProgress> _moneyProgress;
};

// The red packet for a level's target: as the super packet, with a record button that does
// nothing yet.
class PopupTargetMoney : public RewardPopupBase {
public:
    // What it cannot work without in its template (checked when it is made and by the asset check).
    static const GKIT::UI::ViewNeeds& Needs();
    void OnCreateOver() override;
    void Init() override;

    RedpacketData Data;

    UIMoneyProgress* MoneyProgress() const { return _moneyProgress.Get(); }

private:
    void OnClickClose();
    void OnClickReceive();

    Engine::Ref<UIButton> _btnClose, _btnReceive, _btnRecord;
    Engine::Ref<UIMoneyProgress> _moneyProgress;
};

}  // namespace Game
