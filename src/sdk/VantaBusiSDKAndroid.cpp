/*
 * Turns each business query or request into a static call on one host class, found by name in
 * Install. The one-line methods at the end name a host method and go through a helper for its
 * return type: Bool, Int, Long, String, Void or CallStaticFunc. The helpers test _installed, write
 * a log line, copy the arguments into a vector and call ZorvBusiSDK. Until Install has found the
 * class nothing reaches the host, and each query answers a default instead. That flag is the
 * shared state on which the unguarded use of the class pointer rests.
 */
#include "sdk/VantaBusiSDKAndroid.h"

#include <vector>

#include "engine/core/Log.h"
#include "sdk/Log.h"
#include "sdk/VantaBusiSDK.h"

namespace Game {
namespace {

// Builds the log line from the operation's name and its arguments. Describe("GetWithdraw", {7})
// gives "--- Android::[GetWithdraw]: 7", and the arguments "a5" and true give ": a5, true" after
// the bracket. A value of another kind adds its separator but no text. The line is built before
// Log::D tests Enabled, so its cost is paid even with logging off.
std::string Describe(std::string_view op, std::initializer_list<Engine::JavaValue> args) {
    std::string line = "--- Android::[" + std::string(op) + "]";
    bool first = true;
    for (const Engine::JavaValue& v : args) {
        line += first ? ": " : ", ";
        first = false;
        if (auto* i = std::get_if<int32_t>(&v)) line += std::to_string(*i);
        else if (auto* b = std::get_if<bool>(&v)) line += *b ? "true" : "false";
        else if (auto* l = std::get_if<int64_t>(&v)) line += std::to_string(*l);
        else if (auto* s = std::get_if<std::string>(&v)) line += *s;
    }
    return line;
}

// Copies the list into storage that owns its elements, in the same order. The helpers keep the
// result in a named local, so the arguments stay alive for the whole host call.
std::vector<Engine::JavaValue> ToVector(std::initializer_list<Engine::JavaValue> args) { return {args}; }

}  // namespace

void VantaBusiSDKAndroid::Install() {
    if (_installed) return;
    Log::D("--- VantaBusiSDKAndroid call::[Install]");
    ZorvBusiSDK = Engine::JavaBridge::Instance().FindClass(JAVA_CLASSS_NAME);
    // The flag is set only once the class is found, so _installed being true means ZorvBusiSDK is
    // not null. The helpers rely on this and test the flag alone. A failed Install leaves it
    // false, and calling Install again repeats the lookup.
    if (!ZorvBusiSDK) {
        Log::E("---_javaZorvAdSdk is NULL: " + std::string(JAVA_CLASSS_NAME) + " ");
        return;
    }
    Log::D("---Found _javaZorvAdSdk : " + std::string(JAVA_CLASSS_NAME) + " ");
    _installed = true;
}

bool VantaBusiSDKAndroid::Bool(std::string_view op, std::string_view method, Args args) {
    if (!_installed) return false;
    Log::D(Describe(op, args));
    const auto a = ToVector(args);
    return ZorvBusiSDK->CallBool(method, a);
}

// The notInstalled value answers both before installation and when the call brings back no int.
// SyntheticCheck passes 1 and GetCashDayCount passes 10, so those are what callers see in either
// case.
int VantaBusiSDKAndroid::Int(std::string_view op, std::string_view method, Args args, int notInstalled) {
    if (!_installed) return notInstalled;
    Log::D(Describe(op, args));
    const auto a = ToVector(args);
    // A call that fails (the host threw, or has no such method) answers as a missing host does.
    const auto answer = ZorvBusiSDK->CallStatic(method, a, Engine::JavaType::Int);
    // get_if gives null when the answer holds another type. A real 0 from the host is still
    // returned as 0, because only a missing value is replaced.
    const int32_t* value = answer ? std::get_if<int32_t>(&*answer) : nullptr;
    return value ? *value : notInstalled;
}

// Takes no arguments, and returns the full 64 bits; VantaBusiSDK narrows them to int afterwards.
int64_t VantaBusiSDKAndroid::Long(std::string_view op, std::string_view method) {
    if (!_installed) return 0;
    Log::D(Describe(op, {}));
    return ZorvBusiSDK->CallLong(method);
}

// With quiet set the call is made without a log line, as GetLuckyData does.
std::string VantaBusiSDKAndroid::String(std::string_view op, std::string_view method, Args args, bool quiet) {
    if (!_installed) return {};
    if (!quiet) Log::D(Describe(op, args));
    const auto a = ToVector(args);
    return ZorvBusiSDK->CallString(method, a);
}

void VantaBusiSDKAndroid::Void(std::string_view op, std::string_view method, Args args) {
    if (!_installed) return;
    Log::D(Describe(op, args));
    const auto a = ToVector(args);
    ZorvBusiSDK->CallVoid(method, a);
}

// T must be given by the caller, as it cannot be deduced from the arguments. Before installation
// the answer is T{}: false, 0 or an empty string. The line goes straight to the engine's logger
// ahead of the installed test, so it is written whatever Log::Enabled says and even when no host
// call follows.
template <class T>
T VantaBusiSDKAndroid::CallStaticFunc(std::string_view methodName, Args args) {
    Engine::Log::Debug("--- Android::[" + std::string(methodName) + "]");
    if (!_installed) return T{};
    const auto a = ToVector(args);
    // if constexpr drops the branches that do not fit T, without which the differing return types
    // would not compile together. Any T other than bool and int takes the string call.
    if constexpr (std::is_same_v<T, bool>) return ZorvBusiSDK->CallBool(methodName, a);
    else if constexpr (std::is_same_v<T, int>) return ZorvBusiSDK->CallInt(methodName, a);
    else return ZorvBusiSDK->CallString(methodName, a);
}

// Chosen when a call names no T. Unlike the template it tests _installed first and logs through
// Log::D, so it is silent until installed and while Enabled is off.
void VantaBusiSDKAndroid::CallStaticFunc(std::string_view methodName, Args args) {
    if (!_installed) return;
    Log::D("--- Android::[" + std::string(methodName) + "]");
    const auto a = ToVector(args);
    ZorvBusiSDK->CallVoid(methodName, a);
}

// In these calls the first text is only for the log and the second is the host method, looked up
// by name at run time. The two may differ, as here, and the compiler cannot catch a wrong host
// name.
std::string VantaBusiSDKAndroid::GetUserMoney() { return String("GetUserMoney", "getUserAmount"); }
bool VantaBusiSDKAndroid::IsBusinessOpen() { return Bool("IsBusinessOpen", "isBusiOpen"); }
int VantaBusiSDKAndroid::SyntheticCheck() { return Int("SyntheticCheck", "syntheticCheck", {}, 1); }

void VantaBusiSDKAndroid::GetRedPacketConfig(int sourceId) {
    if (!_installed) return;
    Log::D("--- Android::[GetRedPacketConfig]: Key: " + std::to_string(sourceId));
    // The facade already stops such ids, but this test also covers a direct call on the wrapper,
    // and it leaves a log line.
    if (sourceId <= 0) {
        Log::D("<color=red>无法找到红包类型: " + std::to_string(sourceId) + "</color>");
        return;
    }
    const std::vector<Engine::JavaValue> a{sourceId};
    ZorvBusiSDK->CallVoid("getRedPacketRewardConfig", a);
}

// The argument order, id and then playVideo, is the order in which the host method receives them.
void VantaBusiSDKAndroid::GetRedPacketReward(const std::string& id, bool playVideo) {
    Void("GetRedPacketReward", "getRedPacketReward", {id, playVideo});
}
int64_t VantaBusiSDKAndroid::GetFloatRewardCD() { return Long("GetFloatRewardCD", "getFloatRewardCD"); }
int64_t VantaBusiSDKAndroid::GetCDRewardCD() { return Long("GetCDRewardCD", "getCDRewardCD"); }
int64_t VantaBusiSDKAndroid::GetCrabRewardCD() { return Long("GetCrabRewardCD", "getCrabRewardCD"); }
bool VantaBusiSDKAndroid::HasWithdraw() { return Bool("HasWithdraw", "hasWithdraw"); }
std::string VantaBusiSDKAndroid::GetLuckyWithdrawList() { return String("GetLuckyWithdrawList", "getLuckyWithdrawList"); }
void VantaBusiSDKAndroid::GetNewWithdrawConfig() { Void("GetNewWithdrawConfig", "getNewWithdrawConfig"); }
void VantaBusiSDKAndroid::GetWithdraw(int id) { Void("GetWithdraw", "withdraw", {id}); }
void VantaBusiSDKAndroid::GetWithdrawRecord(int maxId) { Void("GetWithdrawRecord", "getWithdrawRecord", {maxId}); }
bool VantaBusiSDKAndroid::IsWXBind() { return Bool("IsWXBind", "isWXBind"); }
void VantaBusiSDKAndroid::WXBind() { Void("WXBind", "wxBind"); }
void VantaBusiSDKAndroid::WXUnbind() { Void("WXUnbind", "unBindWX"); }
void VantaBusiSDKAndroid::ReportWatermelon() { Void("ReportWatermelon", "reportWatermelon"); }
int VantaBusiSDKAndroid::GetWatermelon() { return Int("GetWatermelon", "getWatermelon"); }
int VantaBusiSDKAndroid::GetNextDrawWatermelon() { return Int("GetNextDrawWatermelon", "getNextDrawWatermelon"); }
std::string VantaBusiSDKAndroid::GetLuckyData() { return String("GetLuckyData", "getLuckyData", {}, true); }
bool VantaBusiSDKAndroid::GetCanLucky() { return CallStaticFunc<bool>(VantaBusiSDK::K_GET_CAN_LUCKY); }
int VantaBusiSDKAndroid::GetNextDrawGap() { return Int("GetNextDrawGap", "getNextDrawGap"); }
void VantaBusiSDKAndroid::GetLuckyDrawConfig() { Void("GetLuckyDrawConfig", "getLuckDrawConfig"); }
// The id travels as a 64-bit value and is not narrowed on the way to the host.
void VantaBusiSDKAndroid::LuckDraw(int64_t id) { Void("LuckDraw", "luckDraw", {id}); }
std::string VantaBusiSDKAndroid::GetGuideText() { return String("GetGuideText", "getGuideBubblesText"); }
std::string VantaBusiSDKAndroid::GetFruitTipText() { return String("GetFruitTipText", "getFruitTipText"); }

// Reads a static field of the host class rather than calling a method, with key as the field's
// name. A field that yields no value gives an empty string, the same as before installation;
// GetStaticInt gives 0 in both cases.
std::string VantaBusiSDKAndroid::GetStaticString(const std::string& key) {
    if (!_installed) return {};
    Log::D("--- Android::[GetStaticField]: " + key);
    return ZorvBusiSDK->GetStaticString(key).value_or(std::string());
}

int VantaBusiSDKAndroid::GetStaticInt(const std::string& key) {
    if (!_installed) return 0;
    Log::D("--- Android::[GetStaticField]: " + key);
    return ZorvBusiSDK->GetStaticInt(key).value_or(0);
}

// Goes through CallStaticFunc and not Int, so it has no fallback of its own and answers 0 before
// installation.
int VantaBusiSDKAndroid::GetFirstWithdraw() { return CallStaticFunc<int>("getFirstWithdraw"); }
int VantaBusiSDKAndroid::GetDTSUCCCount() { return Int("GetDTSUCCCount", "getDTSUCCCount"); }
int VantaBusiSDKAndroid::GetWithdrawSecondLimit() { return Int("GetWithdrawSecondLimit", "getWithdrawSecondLimit"); }
bool VantaBusiSDKAndroid::IsInterstitialAdEnabled() { return Bool("IsInterstitialAdEnabled", "isProcessIns"); }
int VantaBusiSDKAndroid::GetPropsTime() { return Int("GetPropsTime", "getPropsTime"); }
bool VantaBusiSDKAndroid::GetWithdrawHintEnabled() { return Bool("GetWithdrawHintEnabled", "hasWDGuide"); }
bool VantaBusiSDKAndroid::GetRedpacketRateEnabled() { return Bool("GetRedpacketRateEnabled", "withdrawPop"); }
int VantaBusiSDKAndroid::GetClickRewardCount() { return Int("GetClickRewardCount", "clickReward"); }
std::string VantaBusiSDKAndroid::GetRotaryTableConfig() { return String("GetRotaryTableConfig", "getRotaryTableConfig"); }
void VantaBusiSDKAndroid::StartRotaryTableLucky() { Void("StartRotaryTableLucky", "startRotaryTableLucky"); }
int VantaBusiSDKAndroid::CanRotaryLuckyCount() { return Int("CanRotaryLuckyCount", "getCanLuckyCount"); }
std::string VantaBusiSDKAndroid::GetSignInConfig() { return String("GetSignInConfig", "getSignInConfig"); }
void VantaBusiSDKAndroid::StartSignIn() { Void("StartSignIn", "startSignIn"); }
bool VantaBusiSDKAndroid::CanTodaySign() { return Bool("CanTodaySign", "canToadySign"); }
// Answers 10 when the host is not installed or the call yields no int.
int VantaBusiSDKAndroid::GetCashDayCount() { return Int("GetCashDayCount", "getCashDayCount", {}, 10); }
void VantaBusiSDKAndroid::OpenPrivacy() { Void("OpenPrivacy", "openPrivacy"); }
void VantaBusiSDKAndroid::OpenUserService() { Void("OpenUserService", "openUserService"); }
int VantaBusiSDKAndroid::GetDailyRedPacketCount() { return Int("GetDailyRedPacketCount", "getDailyDTSUCCCount"); }
bool VantaBusiSDKAndroid::IsShowTask() { return Bool("IsShowTask", "isShowTask"); }
bool VantaBusiSDKAndroid::IsShowSign() { return Bool("IsShowSign", "isShowSign"); }
bool VantaBusiSDKAndroid::IsShowDraw() { return Bool("IsShowDraw", "isShowDraw"); }
bool VantaBusiSDKAndroid::IsShowClick() { return Bool("IsShowClick", "isShowClick"); }
bool VantaBusiSDKAndroid::IsFloatRedPack() { return Bool("IsFloatRedPack", "isFloatRedPack"); }

// Follows the same steps as Int with a fallback of 1, but its log line leaves out the position.
// Before installation GetBallScore(4) therefore answers 1.
int VantaBusiSDKAndroid::GetBallScore(int pos) {
    if (!_installed) return 1;
    Log::D("--- Android::[getBallScore]");
    const std::vector<Engine::JavaValue> a{pos};
    const auto answer = ZorvBusiSDK->CallStatic(VantaBusiSDK::K_GET_BALL_SCORE, a, Engine::JavaType::Int);
    const int32_t* value = answer ? std::get_if<int32_t>(&*answer) : nullptr;
    return value ? *value : 1;
}

void VantaBusiSDKAndroid::Report2048() {
    // Written through the engine's logger, so it appears even when the call below is dropped for
    // want of an installed host.
    Engine::Log::Debug("-------- SDK:Report2048 --------- ");
    CallStaticFunc(VantaBusiSDK::K_REPORT_2048);
}
int VantaBusiSDKAndroid::Get2048Count() { return CallStaticFunc<int>(VantaBusiSDK::K_GET_2048_COUNT); }
int VantaBusiSDKAndroid::GetScore() { return CallStaticFunc<int>(VantaBusiSDK::K_GET_SCORE); }
int VantaBusiSDKAndroid::GetNextDrawScore() { return CallStaticFunc<int>(VantaBusiSDK::K_GET_NEXT_DRAW_SCORE); }
// The braces make a list of one argument, and without a T the call goes to the void overload.
void VantaBusiSDKAndroid::OnScore(int score) { CallStaticFunc(VantaBusiSDK::K_ON_SCORE, {score}); }
void VantaBusiSDKAndroid::OpenWithdraw() { CallStaticFunc(VantaBusiSDK::K_OPEN_WITHDRAW); }
bool VantaBusiSDKAndroid::GetOpenTask() { return CallStaticFunc<bool>(VantaBusiSDK::K_GET_OPEN_TASK); }
std::string VantaBusiSDKAndroid::GetTaskList() { return CallStaticFunc<std::string>(VantaBusiSDK::K_GET_TASK_LIST); }
// Before installation this is 0, which makes HasTaskRedot in the facade answer false.
int VantaBusiSDKAndroid::GetTaskReceive() { return CallStaticFunc<int>(VantaBusiSDK::K_GET_TASK_RECEIVE); }
void VantaBusiSDKAndroid::ReportTask(int extNum) { CallStaticFunc(VantaBusiSDK::K_REPORT_TASK, {extNum}); }
void VantaBusiSDKAndroid::GetTaskReward(int taskId) { CallStaticFunc(VantaBusiSDK::K_GET_TASK_REWARD, {taskId}); }
int VantaBusiSDKAndroid::GetFloatingTime() { return CallStaticFunc<int>(VantaBusiSDK::K_GET_FLOATING_TIME); }
bool VantaBusiSDKAndroid::GetFloating() { return CallStaticFunc<bool>(VantaBusiSDK::K_GET_FLOATING); }
bool VantaBusiSDKAndroid::HasFloating() { return CallStaticFunc<bool>("hasFloating"); }
std::string VantaBusiSDKAndroid::GetFirstWithdrawPrice() {
    return CallStaticFunc<std::string>(VantaBusiSDK::K_GET_FIRST_WITHDRAW_PRICE);
}
bool VantaBusiSDKAndroid::GetWithdrawGuide() { return CallStaticFunc<bool>(VantaBusiSDK::K_GET_WITHDRAW_GUIDE); }

}  // namespace Game
