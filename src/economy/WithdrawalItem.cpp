/*
 * Turns one withdrawal option and the player's numbers into the row's texts, bar and tap
 * behaviour. InitData stores both and calls InitDescribe, which chooses the texts and sets
 * isCanWithdraw and isCheating; OnClickReward later acts on those stored flags instead of working
 * them out again. A limited option also runs the Countdown routine until its expiry. Widgets are
 * looked up by name at each write, and one that is not found is skipped.
 */
#include "economy/WithdrawalItem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "config/G.h"
#include "config/TextFormat.h"
#include "economy/PopupWeixin.h"
#include "economy/WithdrawText.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "ui/UIButton.h"
#include "ui/UIMan.h"

namespace Game {
namespace {

// value / total as a bar's fill: 0 … 1, a total of 0 or less full once the value reaches it.
float Ratio(double value, double total) {
    // NaN would pass through the comparisons and the clamp into the bar, so it is caught here.
    if (!std::isfinite(value) || !std::isfinite(total)) return 0;
    if (total <= 0) return value >= total ? 1.0f : 0.0f;
    return static_cast<float>(std::clamp(value / total, 0.0, 1.0));
}

// std::clamp is undefined when high is below low, which a negative total from the host would
// cause; such a range gives low.
int64_t Clamped(int64_t value, int64_t low, int64_t high) { return high < low ? low : std::clamp(value, low, high); }

// a − b without wrapping, for stamps a host may send from any year.
int64_t Difference(int64_t a, int64_t b) {
    int64_t out = 0;
    // Subtracting a negative b can only overflow upwards, and any other b only downwards, so the
    // sign of b picks the limit.
    if (__builtin_sub_overflow(a, b, &out)) return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

}  // namespace

// Built on the first call and shared afterwards. The names have to match the ones the methods
// below look up.
const GKIT::UI::ViewNeeds& WithdrawalItem::Needs() {
    static const GKIT::UI::ViewNeeds needs{"WithdrawalItem",
                                           {{"btn_reward", "UIButton"},
                                            {"btn_reward2", ""},
                                            {"txt_time", "Text"},
                                            {"walfare_bg", ""},
                                            {"txt_welfare", "Text"},
                                            {"txt_money", "Text"},
                                            {"txt_slider", "Text"},
                                            {"slider", "Image"},
                                            {"txt_describe", "Text"},
                                            {"txt_reward", "Text"}},
                                           {}};
    return needs;
}

void WithdrawalItem::OnCreateOver() { ViewBase::OnCreateOver(); }

void WithdrawalItem::SetText(const char* name, const std::string& text) const {
    if (auto* t = FindUI<Engine::Text>(name)) t->SetText(text);
}

void WithdrawalItem::SetProgress(const std::string& text, float fill) const {
    SetText("txt_slider", text);
    if (auto* slider = FindUI<Engine::Image>("slider")) slider->SetFillAmount(fill);
}

// Other types get an empty text; InitData hides the badge background for them by the same two
// types.
std::string WithdrawalItem::BadgeText(int type) {
    if (type == kNewPlayerType) return kNewPlayerBadge;
    if (type == kLimitedType) return kLimitedBadge;
    return {};
}

// 125000 ms gives "00:02:05", and a negative time reads as zero.
std::string WithdrawalItem::CountdownText(int64_t leftMs) {
    return "00:" + TextFormat::TimeSpan(std::max<int64_t>(leftMs, 0), "mm\\:ss");
}

// May be called again on the same row with another option, so it first undoes what the previous
// call left running.
void WithdrawalItem::InitData(const WithdrawItem& item, const std::vector<int>& playerData) {
    // Removed here and added again at the end, so that repeated calls do not stack handlers and
    // one tap runs OnClickReward once.
    if (auto* b = FindUI<UIButton>("btn_reward")) RemoveButton(b, ButtonCallback::Member(this, &WithdrawalItem::OnClickReward));
    // The old countdown would otherwise go on writing the time and could hide the row under its
    // new option.
    _countdown.Stop();
    _countdown = {};
    _item = item;
    // A list that is too short reads as 0 instead of going out of bounds.
    playerDayCount = playerData.size() > 1 ? playerData[1] : 0;
    playerLevel = playerData.size() > 2 ? playerData[2] : 0;
    isCanWithdraw = false;
    // InitDescribe only ever sets this flag to true, so without the reset it would carry over from
    // the previous option.
    isCheating = false;

    // Exactly one of the two button nodes is active: the second when the residue is 0, the first
    // otherwise.
    if (auto* n = FindUI<Engine::Node>("btn_reward")) n->SetActive(item.residue != 0);
    if (auto* n = FindUI<Engine::Node>("btn_reward2")) n->SetActive(item.residue == 0);
    if (auto* n = FindUI<Engine::Node>("walfare_bg")) n->SetActive(item.type == kNewPlayerType || item.type == kLimitedType);
    SetText("txt_welfare", BadgeText(item.type));
    SetText("txt_money", WithdrawText::Shown(item.balance.value_or("")) + "元");
    // Reads _item, playerDayCount and playerLevel, so it has to come after they are set.
    InitDescribe();
    if (item.type == kLimitedType) _countdown = StartRoutine(Countdown());
    else SetText("txt_time", "");
    if (auto* b = FindUI<UIButton>("btn_reward")) AddButton(b, ButtonCallback::Member(this, &WithdrawalItem::OnClickReward));
}

// An unknown balance arrives as 0, which Ratio would take as reached and show as a full bar;
// balanceKnown keeps the bar empty instead.
void WithdrawalItem::BalanceProgress(float money, const std::string& balanceText, float balance, bool balanceKnown) {
    SetProgress(TextFormat::Format("{0}/{1}", {TextFormat::Number(money, "F2"), WithdrawText::Shown(balanceText)}),
                balanceKnown ? Ratio(money, balance) : 0.0f);
}

// The text clamps the level itself, while the bar relies on Ratio: level 12 of 10 shows
// "Lv10/Lv10" and a full bar.
void WithdrawalItem::LevelProgress() {
    const int64_t total = _item.totalLevel;
    SetProgress(TextFormat::Format("Lv{0}/Lv{1}", {Clamped(playerLevel, 0, total), total}), Ratio(playerLevel, total));
}

// Goes by type: a newcomer option looks at the red packet count alone, a limited one at the
// balance alone, and the rest at the balance first, then at logins and level. The first two write
// their own button text and return; the others share the last line.
void WithdrawalItem::InitDescribe() {
    const int64_t count = Vendor::TotalRedpacketCount();
    const std::string balanceText = _item.balance.value_or("");
    const std::optional<float> balance = WithdrawText::Parse(balanceText);
    const float money = UserMan::Instance().UserMoney();
    const std::string shownBalance = WithdrawText::Shown(balanceText);

    if (_item.type == kNewPlayerType) {
        const int64_t first = Vendor::FirstWithdraw();
        // With 3 packets of 5 the text asks for 2 more, and the bar reads "3/5" at 0.6.
        if (count < first) SetText("txt_describe", TextFormat::Format(kRedPacketsLeft, Clamped(first - count, 0, first)));
        else SetText("txt_describe", TextFormat::Format(kWithdrawNow, shownBalance));
        SetProgress(TextFormat::Format("{0}/{1}", {Clamped(count, 0, first), first}), Ratio(static_cast<double>(count), static_cast<double>(first)));
        SetText("txt_reward", count < first ? kWithdraw : kCanWithdraw);
        isCanWithdraw = count >= first;
        return;
    }
    // A balance that is not a number is never reached.
    const bool enoughMoney = balance && money >= *balance;
    if (_item.type == kLimitedType) {
        SetText("txt_describe", kBalanceEnough);
        BalanceProgress(money, balanceText, balance.value_or(0), balance.has_value());
        SetText("txt_reward", enoughMoney ? kCanWithdraw : kWithdraw);
        isCanWithdraw = enoughMoney;
        return;
    }
    const int64_t need = Vendor::WithdrawSecondLimit();
    if (!enoughMoney) {
        SetText("txt_describe", TextFormat::Format(kBalanceNeeded, shownBalance));
        BalanceProgress(money, balanceText, balance.value_or(0), balance.has_value());
        isCanWithdraw = false;
    } else {
        // Needs both today's packets and the login days. A balance text equal to the configured
        // constant passes without either; the texts are compared, not the amounts, so "0.3" and
        // "0.30" differ.
        const bool loginHolds = (playerDayCount >= need && _item.daysLogin >= _item.totalDdays) ||
                                balanceText == G::InGame::WithdrawalBalance;
        if (loginHolds && playerLevel < _item.totalLevel) {
            SetText("txt_describe", TextFormat::Format(kWithdrawNow, shownBalance));
            LevelProgress();
            isCanWithdraw = true;
            isCheating = true;
        } else if (loginHolds) {
            SetText("txt_describe", TextFormat::Format(kLevelReached, int64_t{_item.totalLevel}));
            LevelProgress();
            isCanWithdraw = false;
        } else {
            // The total days fill two places in the text, {0} and {2}. The bar below follows
            // today's packets, not the days: 4 of 10 shows "4/10" at 0.4.
            SetText("txt_describe", TextFormat::Format(kLoginDays, {int64_t{_item.totalDdays}, int64_t{_item.daysLogin},
                                                                    int64_t{_item.totalDdays}, need}));
            SetProgress(TextFormat::Format("{0}/{1}", {Clamped(playerDayCount, 0, need), need}), Ratio(playerDayCount, static_cast<double>(need)));
            isCanWithdraw = false;
        }
    }
    SetText("txt_reward", kWithdraw);
}

void WithdrawalItem::OnClickReward() {
    Vendor& vendor = Vendor::Instance();
    // Sent before the binding check, so a newcomer tap that ends in the WeChat popup is reported
    // too.
    if (_item.type == kNewPlayerType) vendor.OnWithdrawPageEvent(1);
    if (!vendor.IsWXBind()) {
        UIMan::Instance().OpenPopup<PopupWeixin>(G::Address::PopupWeixin);
        return;
    }
    // Tested before isCanWithdraw because InitDescribe can set both; such a row shows the toast
    // and does not raise OnRewardEvent.
    if (isCheating) {
        UIMan::Instance().Toast(kNotMet);
    } else if (isCanWithdraw) {
        if (OnRewardEvent) OnRewardEvent(_item);
    } else if (_item.type == kNewPlayerType) {
        UIMan::Instance().Toast(
            TextFormat::Format(kRedPacketsToGo, int64_t{Vendor::FirstWithdraw()} - int64_t{Vendor::TotalRedpacketCount()}));
    } else {
        UIMan::Instance().Toast(kKeepGoing);
    }
}

Engine::Routine WithdrawalItem::Countdown() {
    for (;;) {
        // Taken anew from the server clock at each step, so late wake-ups do not add up to a
        // drift.
        const int64_t left = Difference(_item.expireTime, Vendor::Instance().ServerTimeStamp());
        // Exactly 0 is still shown as "00:00:00"; the row goes once the expiry lies in the past.
        // An option that has already expired is hidden without a text being written.
        if (left < 0) break;
        SetText("txt_time", CountdownText(left));
        co_await Engine::WaitForSeconds(kCountdownStep);
    }
    SetActive(false);
}

}  // namespace Game
