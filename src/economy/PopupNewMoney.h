#pragma once

#include "economy/RedpacketData.h"
#include "economy/RewardPopupBase.h"
#include "framework/ui/ViewNeeds.h"

namespace Game {

// The new player's red packet: the amount, taken after a video; taking it also ends the
// first-run tutorial. The panel bounces in.
class PopupNewMoney : public RewardPopupBase {
public:
    // What it cannot work without in its template (checked when it is made and by the asset check).
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr const char* kTutorialFinishEvent = "OnTutorialFinish";
    static constexpr float kBounceSeconds = 0.5f;

    void OnCreateOver() override;
    void Init() override;
    void OnOpen() override;
    void InitData(const RedpacketData& data);

    RedpacketData Data;

private:
    void OnClickClose();
    void OnClickReward();

    Engine::Ref<Engine::Node> _root;
    Engine::Ref<UIButton> _btnClose, _btnReward;
    Engine::Ref<Engine::Text> _txtMoney;
};

// A combine offer that the host flags: two video buttons and a plain one; what it grants may
// be nothing, which the fail popup then says.
class PopupHuanChongMoney : public RewardPopupBase {
public:
    // What it cannot work without in its template (checked when it is made and by the asset check).
    static const GKIT::UI::ViewNeeds& Needs();
    void OnCreateOver() override;
    void Init() override;
    // Only stores the offer.
    void InitWithData(const RedpacketData& data) { redpacketData = data; }

    RedpacketData redpacketData;

private:
    void OnClickClose();
    void OnClickReward();
    void OnClickSkip();

    Engine::Ref<UIButton> _btnClose, _btnReward, _btnReward2, _btnSkip;
};

// What a HuanChong packet that granted nothing shows: the balance so far and a bar that never
// looks full.
class PopupHuanChongMoneyFail : public RewardPopupBase {
public:
    // What it cannot work without in its template (checked when it is made and by the asset check).
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr const char* kInfoFormat = "已获得{0:F2}元";
    static constexpr float kMaxFill = 0.97f;
    static constexpr float kBounceSeconds = 0.5f;

    void OnCreateOver() override;
    void Init() override;
    void OnOpen() override;

private:
    void OnClickContinue();

    Engine::Ref<Engine::Node> _root;
    Engine::Ref<UIButton> _btnClose, _btnContinue;
    Engine::Ref<Engine::Text> _txtInfo;
    Engine::Ref<Engine::Image> _progressBar;
};

}  // namespace Game
