/*
 * Offers the business wrapper to the game as static functions, asking Choice for the wrapper on
 * each call. Functions written with VB_QUERY return the wrapper's answer, or the fallback on their
 * line when there is no wrapper; those written with VB_DO then do nothing. Requests return no
 * value; messages from the host arrive as text in OnSDKCallback and go on unparsed to
 * OnBusinessCallback. Init has to run before the queries mean anything on a device, because the
 * device wrapper answers with its own defaults until Install has found the host class.
 */
#include "sdk/VantaBusiSDK.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "sdk/IBusiSdkWrapper.h"
#include "sdk/Log.h"
#include "sdk/VantaBusiSDKAndroid.h"
#include "sdk/VantaBusiSDKStub.h"
#include "sdk/WrapperChoice.h"

namespace Game {
namespace {

using Choice = WrapperChoice<IBusiSdkWrapper, VantaBusiSDKAndroid, VantaBusiSDKStub>;

// Keeps the low 32 bits and reads them as a signed number. 4294967301, which is 2^32 + 5, becomes
// 5, and 2147483648 becomes -2147483648, so a large positive value can come out negative.
int Narrow(int64_t v) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// The host's money text as a float; strtod accepts what the host writes ("12.5", " 3") and
// nothing is taken from a text that does not start with a number or holds more after it.
float ParseMoney(const std::string& text) {
    if (text.empty()) return 0;
    // strtod sets errno on a range error but does not clear it on success, so an ERANGE left by an
    // earlier call would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Three cases give 0 here: no number at the start, a value out of double's range, and the
    // words strtod reads as infinity or NaN.
    if (end == text.c_str() || errno == ERANGE || !std::isfinite(v)) return 0;
    while (*end == ' ' || *end == '\t') ++end;
    // Only spaces and tabs may follow the number: "12.5 " gives 12.5, while "12.5 yuan" gives 0
    // rather than 12.5.
    if (*end != '\0') return 0;
    return static_cast<float>(v);
}

}  // namespace

// The result is not kept here, so a wrapper set for a test is used from the next call on.
IBusiSdkWrapper* VantaBusiSDK::Wrapper() { return Choice::Get(); }
void VantaBusiSDK::SetWrapperForTesting(IBusiSdkWrapper* wrapper) { Choice::Override(wrapper); }
void VantaBusiSDK::ClearWrapperForTesting() { Choice::Clear(); }

void VantaBusiSDK::Init() {
    if (auto* w = Wrapper()) w->Install();
    else Log::D("<color=red>Install Busi Wrapper failed.</color>");
}

// The expression uses the w declared inside the macro, and the macro itself returns, so it must be
// the last statement of its function. The fallback is evaluated only when w is null. Both arms of
// the conditional need a common type, which is why the calls with std::nullopt wrap the wrapper's
// string in std::optional.
#define VB_QUERY(expr, fallback) \
    do {                         \
        auto* w = Wrapper();     \
        return w ? (expr) : (fallback); \
    } while (0)
// For calls without an answer: the expression runs only when there is a wrapper, and control then
// goes on after the macro.
#define VB_DO(expr)                 \
    do {                            \
        if (auto* w = Wrapper()) expr; \
    } while (0)

bool VantaBusiSDK::IsBusinessOpen() { VB_QUERY(w->IsBusinessOpen(), false); }
bool VantaBusiSDK::IsInterstitialEnabled() { VB_QUERY(w->IsInterstitialAdEnabled(), false); }
bool VantaBusiSDK::IsWXBind() { VB_QUERY(w->IsWXBind(), false); }
std::string VantaBusiSDK::GetUserMoneyString() { VB_QUERY(w->GetUserMoney(), std::string()); }
// Works on the text from GetUserMoneyString, so a missing wrapper gives an empty string and
// therefore 0.
float VantaBusiSDK::GetUserMoney() { return ParseMoney(GetUserMoneyString()); }
// The fallback is 1, not 0, the same value the device wrapper passes to Int for this query.
int VantaBusiSDK::ReportSynthetic() { VB_QUERY(w->SyntheticCheck(), 1); }

void VantaBusiSDK::GetRedPacketConfig(int sourceId) {
    // Ids of 0 or below stop here, before a wrapper is asked for.
    if (sourceId <= 0) return;
    VB_DO(w->GetRedPacketConfig(sourceId));
}
void VantaBusiSDK::GetRedPacketReward(const std::string& id, bool playVideo) { VB_DO(w->GetRedPacketReward(id, playVideo)); }
int VantaBusiSDK::GetFloatRewardCD() { VB_QUERY(Narrow(w->GetFloatRewardCD()), 0); }
int VantaBusiSDK::GetCDRewardCD() { VB_QUERY(Narrow(w->GetCDRewardCD()), 0); }
int VantaBusiSDK::GetCrabRewardCD() { VB_QUERY(Narrow(w->GetCrabRewardCD()), 0); }

bool VantaBusiSDK::HasWithdraw() { VB_QUERY(w->HasWithdraw(), false); }

// None means there was no wrapper or its text was empty; for other text the answer is whatever
// ParseList makes of it.
std::optional<std::vector<LuckyWithdrawConfig>> VantaBusiSDK::GetLuckyWithdrawList() {
    auto* w = Wrapper();
    if (!w) return std::nullopt;
    const std::string text = w->GetLuckyWithdrawList();
    if (text.empty()) return std::nullopt;
    return LuckyWithdrawConfig::ParseList(text);
}

void VantaBusiSDK::GetWithdrawConfig() { VB_DO(w->GetNewWithdrawConfig()); }
void VantaBusiSDK::GetWithdraw(int id) { VB_DO(w->GetWithdraw(id)); }
void VantaBusiSDK::GetWithdrawRecord(int maxId) { VB_DO(w->GetWithdrawRecord(maxId)); }
void VantaBusiSDK::WXBind() { VB_DO(w->WXBind()); }
void VantaBusiSDK::WXUnbind() { VB_DO(w->WXUnbind()); }

void VantaBusiSDK::ReportWatermelon() { VB_DO(w->ReportWatermelon()); }
int VantaBusiSDK::GetTotalWatermelon() { VB_QUERY(w->GetWatermelon(), 0); }
int VantaBusiSDK::GetNextDrawWatermelon() { VB_QUERY(w->GetNextDrawWatermelon(), 0); }
// None is returned only without a wrapper. A wrapper that answers "" gives an optional holding an
// empty string, so callers have to test for both; GetGuideText and GetFruitTipText behave the same
// way.
std::optional<std::string> VantaBusiSDK::GetLuckyDrawData() { VB_QUERY(std::optional<std::string>(w->GetLuckyData()), std::nullopt); }
bool VantaBusiSDK::GetCanLucky() { VB_QUERY(w->GetCanLucky(), false); }
// Asks the same wrapper query as GetCanLucky, so the two answers follow the same host value.
bool VantaBusiSDK::HasFinalRewardRedot() { VB_QUERY(w->GetCanLucky(), false); }
int VantaBusiSDK::GetNextDrawGap() { VB_QUERY(w->GetNextDrawGap(), 0); }
void VantaBusiSDK::GetLuckyDrawConfig() { VB_DO(w->GetLuckyDrawConfig()); }
void VantaBusiSDK::LuckyDraw(int64_t id) { VB_DO(w->LuckDraw(id)); }

std::optional<std::string> VantaBusiSDK::GetGuideText() { VB_QUERY(std::optional<std::string>(w->GetGuideText()), std::nullopt); }
std::optional<std::string> VantaBusiSDK::GetFruitTipText() {
    VB_QUERY(std::optional<std::string>(w->GetFruitTipText()), std::nullopt);
}
std::string VantaBusiSDK::GetStaticString(const std::string& key) { VB_QUERY(w->GetStaticString(key), std::string()); }
int VantaBusiSDK::GetStaticInt(const std::string& key) { VB_QUERY(w->GetStaticInt(key), 0); }

// The 3 applies only when there is no wrapper; a 0 from the wrapper is passed on as 0.
int VantaBusiSDK::GetFirstWithdraw() { VB_QUERY(w->GetFirstWithdraw(), 3); }
int VantaBusiSDK::GetTotalRedpacketCount() { VB_QUERY(w->GetDTSUCCCount(), 0); }
int VantaBusiSDK::GetDailyRedPacketCount() { VB_QUERY(w->GetDailyRedPacketCount(), 0); }
int VantaBusiSDK::GetWithdrawSecondLimit() { VB_QUERY(w->GetWithdrawSecondLimit(), 0); }
int VantaBusiSDK::GetPropsTime() { VB_QUERY(w->GetPropsTime(), 0); }
bool VantaBusiSDK::GetWithdrawHintEnabled() { VB_QUERY(w->GetWithdrawHintEnabled(), false); }
bool VantaBusiSDK::GetRedpacketRateEnabled() { VB_QUERY(w->GetRedpacketRateEnabled(), false); }
int VantaBusiSDK::GetClickRewardCount() { VB_QUERY(w->GetClickRewardCount(), 0); }

std::string VantaBusiSDK::GetRotaryTableConfig() { VB_QUERY(w->GetRotaryTableConfig(), std::string()); }
void VantaBusiSDK::StartRotaryTableLucky() { VB_DO(w->StartRotaryTableLucky()); }
int VantaBusiSDK::CanRotaryLuckyCount() { VB_QUERY(w->CanRotaryLuckyCount(), 0); }
std::string VantaBusiSDK::GetSignInConfig() { VB_QUERY(w->GetSignInConfig(), std::string()); }
void VantaBusiSDK::StartSignIn() { VB_DO(w->StartSignIn()); }
bool VantaBusiSDK::CanTodaySign() { VB_QUERY(w->CanTodaySign(), true); }
int VantaBusiSDK::GetCashDayCount() { VB_QUERY(w->GetCashDayCount(), 0); }

void VantaBusiSDK::OpenPrivacy() { VB_DO(w->OpenPrivacy()); }
void VantaBusiSDK::OpenUserService() { VB_DO(w->OpenUserService()); }

bool VantaBusiSDK::IsShowTask() { VB_QUERY(w->IsShowTask(), false); }
bool VantaBusiSDK::IsShowSign() { VB_QUERY(w->IsShowSign(), false); }
bool VantaBusiSDK::IsShowDraw() { VB_QUERY(w->IsShowDraw(), false); }
bool VantaBusiSDK::IsShowClick() { VB_QUERY(w->IsShowClick(), false); }
bool VantaBusiSDK::IsFloatRedPack() { VB_QUERY(w->IsFloatRedPack(), false); }

// Without a wrapper the position is its own score: GetBallScore(4) answers 4.
int VantaBusiSDK::GetBallScore(int pos) { VB_QUERY(w->GetBallScore(pos), pos); }
void VantaBusiSDK::Report2048() { VB_DO(w->Report2048()); }
int VantaBusiSDK::Get2048Count() { VB_QUERY(w->Get2048Count(), 0); }
int VantaBusiSDK::GetScore() { VB_QUERY(w->GetScore(), 0); }
int VantaBusiSDK::GetNextDrawScore() { VB_QUERY(w->GetNextDrawScore(), 0); }
void VantaBusiSDK::OnScore(int score) { VB_DO(w->OnScore(score)); }
void VantaBusiSDK::OpenWithdraw() { VB_DO(w->OpenWithdraw()); }

bool VantaBusiSDK::GetOpenTask() { VB_QUERY(w->GetOpenTask(), false); }
std::string VantaBusiSDK::GetTaskList() { VB_QUERY(w->GetTaskList(), std::string()); }
int VantaBusiSDK::GetTaskReceive() { VB_QUERY(w->GetTaskReceive(), 0); }
// Derived from the count, so 0 gives false and 1 gives true; without a wrapper the count is 0 and
// the answer false.
bool VantaBusiSDK::HasTaskRedot() { return GetTaskReceive() > 0; }
void VantaBusiSDK::ReportTask(int extNum) { VB_DO(w->ReportTask(extNum)); }
void VantaBusiSDK::GetTaskReward(int taskId) { VB_DO(w->GetTaskReward(taskId)); }

int VantaBusiSDK::GetFloatingTime() { VB_QUERY(w->GetFloatingTime(), 0); }
bool VantaBusiSDK::GetFloating() { VB_QUERY(w->GetFloating(), false); }
bool VantaBusiSDK::HasFloating() { VB_QUERY(w->HasFloating(), false); }
std::string VantaBusiSDK::GetFirstWithdrawPrice() { VB_QUERY(w->GetFirstWithdrawPrice(), std::string()); }
bool VantaBusiSDK::GetWithdrawGuide() { VB_QUERY(w->GetWithdrawGuide(), false); }

#undef VB_QUERY
#undef VB_DO

void VantaBusiSDK::OnSDKCallback(const std::string& json) {
    if (OnBusinessCallback) OnBusinessCallback(json);
}

}  // namespace Game
