#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/ui/ViewBase.h"
#include "framework/ui/ViewNeeds.h"
#include "sdk/records/WithdrawData.h"

namespace Game {

// One cash-out option of the withdrawal popup: its amount, what the player still lacks (red
// packets, balance, login days or level) with a progress bar, and the button. A limited-time
// option counts down to its expiry by the server's clock and hides itself when it passes.
class WithdrawalItem : public ViewBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();

    static constexpr int kNewPlayerType = 1;
    static constexpr int kLimitedType = 1001;
    static constexpr double kCountdownStep = 0.1;
    static constexpr const char* kNewPlayerBadge = "新人专享";
    static constexpr const char* kLimitedBadge = "限时福利";
    static constexpr const char* kCanWithdraw = "可提现";
    static constexpr const char* kWithdraw = "提现";
    static constexpr const char* kRedPacketsLeft = "领取<color=red>{0}</color>个红包即可提现";
    static constexpr const char* kWithdrawNow = "当前可提现<color=red>{0}</color>元";
    static constexpr const char* kBalanceEnough = "<color=red>余额</color> 满足即可提现";
    static constexpr const char* kBalanceNeeded = "余额满足<color=red>{0}</color>元";
    static constexpr const char* kLevelReached = "等级达到<color=red>{0}</color>级";
    static constexpr const char* kLoginDays =
        "用户累计登录<color=red>{0}</color>天<font=\"mht_default\" material=mht_default_outline_white><color=#52B174><b>({1}/{2})</b></color></font>\r\n每天满足领取{3}个红包";
    static constexpr const char* kNotMet = "未满足相关条件，不予进行提现";
    static constexpr const char* kRedPacketsToGo = "再领取{0}次红包即可提现";
    static constexpr const char* kKeepGoing = "还未满足提现条件,再接再厉!";

    void OnCreateOver() override;

    // Fills the row; `playerData` is [login days, red packets today, level] (element 0 unread).
    void InitData(const WithdrawItem& item, const std::vector<int>& playerData);
    void InitDescribe();
    // The tap on "btn_reward".
    void OnClickReward();

    const WithdrawItem& Item() const { return _item; }
    std::function<void(const WithdrawItem&)> OnRewardEvent;
    int playerLevel = 0;
    int playerDayCount = 0;
    bool isCanWithdraw = false;
    bool isCheating = false;

    // "00:" and the minutes and seconds of `leftMs` (hours are not shown).
    static std::string CountdownText(int64_t leftMs);
    // The badge text of a kind of option.
    static std::string BadgeText(int type);

private:
    Engine::Routine Countdown();
    void SetText(const char* name, const std::string& text) const;
    void SetProgress(const std::string& text, float fill) const;
    void BalanceProgress(float money, const std::string& balanceText, float balance, bool balanceKnown);
    void LevelProgress();

    WithdrawItem _item;
    Engine::RoutineHandle _countdown;
};

}  // namespace Game
