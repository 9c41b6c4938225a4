#pragma once

#include "economy/RedpacketData.h"
#include "economy/RewardPopupBase.h"
#include "framework/ui/ViewNeeds.h"

namespace Game {

class ViewUserLevelInfo;
class ViewUserMoneyInfo;

// The red packet offered while merging: the amount, how much is left to earn before the
// withdrawal threshold, the anti-addiction line, and the user level gained when the offer shows.
// Left only through its two buttons: take the packet, or take it after a video.
class PopupCombineMoney : public RewardPopupBase {
public:
    // What it cannot work without in its template (checked when it is made and by the asset check).
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr const char* kRestFormat = "再赚 {0}元\n可提现 {1}元";
    static constexpr float kWithdrawalLimit = 300.0f;

    void OnCreateOver() override;
    void Init() override;
    // Stores the offer and fills the popup; gains one user level when the experience has reached
    // the next level's need.
    void InitWithData(const RedpacketData& data);

    RedpacketData redpacketData;

    ViewUserMoneyInfo* MoneyInfo() const { return _moneyInfo.Get(); }
    ViewUserLevelInfo* LevelInfo() const { return _levelInfoView.Get(); }

private:
    void OnClickReceive();
    void OnClickReward();
    // The panel closes up around the lines it shows, so with none of them the buttons sit under
    // the amount instead of below an empty gap.
    void FitPanelToLines();

    struct Authored {
        bool taken = false;
        float rootHeight = 0, contentHeight = 0;
        float slack = 0;  // what the panel has given back so far
    } _authored;

    Engine::Ref<Engine::Node> _root, _antiAddictive, _moneyProgress, _levelInfo;
    Engine::Ref<UIButton> _btnClose, _btnReceive, _btnReward;
    Engine::Ref<Engine::Text> _txtMoney, _txtRestInfo;
    Engine::Ref<ViewUserMoneyInfo> _moneyInfo;
    Engine::Ref<ViewUserLevelInfo> _levelInfoView;
};

}  // namespace Game
