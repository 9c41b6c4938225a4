/*
 * Answers the business operations that need more than a one-line reply, using the sim values of
 * the header instead of a host. Operations that a host would finish later, such as a red packet
 * claim or a task reward, build a JSON message from those values and pass it to SimSendCallback,
 * which addresses it to the callback object by name. The score queries read hooks held by SdkHooks
 * and fall back to 0 when a hook is unset. The remaining operations write a log line, open a page
 * through VantaSDK or make up data.
 */
#include "sdk/VantaBusiSDKStub.h"

#include <charconv>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/MessageDelivery.h"
#include "sdk/Log.h"
#include "sdk/SdkHooks.h"
#include "sdk/VantaSDK.h"
#include "sdk/ZorvSDKObject.h"

namespace Game {
namespace {

// The shortest text that reads back as the same float ("1.5").
std::string FloatText(float v) {
    // to_chars writes no terminating zero, so the text is built from the range up to end. 32 bytes
    // are ample for the shortest form of a float.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

void VantaBusiSDKStub::SimSendCallback(const std::string& json) {
    Engine::MessageDelivery::Deliver(ZorvSDKObject::CALLBACK_OBJECT_NAME, ZorvSDKObject::K_CALLBACK_METHOD, json);
}

void VantaBusiSDKStub::GetRedPacketConfig(int sourceId) { Log::D("请求红包配置: " + std::to_string(sourceId)); }

// Both arguments are ignored: the reply depends on the sim values alone. The amount goes in
// without quotes, so with the starting values the message carries "amount":1.5, "realSource":2 and
// "huanChongStatus":false.
void VantaBusiSDKStub::GetRedPacketReward(const std::string&, bool) {
    SimSendCallback(std::string(R"({"action":"redpacket_got", "jsonData":{"code":"0", "msg": "领取成功","amount":)") +
                    FloatText(simMoneyNum) + ", \"realSource\":" + std::to_string(simSourceId) +
                    ", \"huanChongStatus\":" + (simHasHuanchong ? "true" : "false") + "}}");
}

// The stub has no cool-downs of its own; answering 0 lets Vendor use its defaults instead of
// failing the caller.
int64_t VantaBusiSDKStub::GetFloatRewardCD() {
    Engine::Log::Debug(std::string(TAG) + " GetFloatRewardCD is not simulated; answering 0");
    return 0;
}

int64_t VantaBusiSDKStub::GetCDRewardCD() {
    Engine::Log::Debug(std::string(TAG) + " GetCDRewardCD is not simulated; answering 0");
    return 0;
}

std::string VantaBusiSDKStub::GetLuckyData() {
    Engine::Random& random = Engine::Random::Global();
    // A count of 0 leaves the text empty, so callers must accept an empty list.
    const int count = random.Range(0, 4);
    std::string text;
    for (int i = 0; i < count; ++i) {
        // Each stamp is the current time plus a random number of seconds turned into milliseconds:
        // a draw of 90 adds 90000. The stamps are drawn independently and so come in no particular
        // order.
        const int64_t stamp = Engine::Clock::UtcMilliseconds() + int64_t{random.Range(60, 600)} * 1000;
        if (i > 0) text += ",";
        text += std::to_string(stamp);
    }
    return text;
}

void VantaBusiSDKStub::LuckDraw(int64_t id) { Engine::Log::Debug("LuckDraw->ID: " + std::to_string(id)); }

int VantaBusiSDKStub::CanRotaryLuckyCount() {
    // StartRotaryTableLucky decrements without a lower limit, so the floor is applied here and
    // stored. After eleven starts from 10 the counter is -1; this read resets it to 0.
    if (_localRotaryCount < 0) _localRotaryCount = 0;
    return _localRotaryCount;
}

void VantaBusiSDKStub::OpenPrivacy() { VantaSDK::OpenPrivacyUrl(); }
void VantaBusiSDKStub::OpenUserService() { VantaSDK::OpenTermsUrl(); }

void VantaBusiSDKStub::Report2048() {
    Engine::Log::Debug("---- Report2048 ----- ");
    SimSendCallback(JSON_SYNTHETIC_COUNT);
}

int VantaBusiSDKStub::Get2048Count() {
    // The hook is tested first because calling an unset one is not possible; value_or covers a
    // hook that is set but has no number to give.
    const auto& hook = SdkHooks::Instance().totalGoalNum;
    return hook ? hook().value_or(0) : 0;
}

int VantaBusiSDKStub::GetScore() {
    const auto& hook = SdkHooks::Instance().luckydrawScore;
    return hook ? hook().value_or(0) : 0;
}

int VantaBusiSDKStub::GetNextDrawScore() {
    const auto& hook = SdkHooks::Instance().luckydrawTotalScore;
    return hook ? hook() : 0;
}

void VantaBusiSDKStub::OnScore(int score) {
    Engine::Log::Debug(std::string(TAG) + " SDK上报分数: " + std::to_string(score));
}

void VantaBusiSDKStub::OpenWithdraw() { Engine::Log::Debug("[BusiStub] SDK打开提现页面"); }

std::string VantaBusiSDKStub::GetTaskList() {
    // An override counts only if it is set, not empty and free of '$'; otherwise the canned task
    // is returned.
    if (simTaskConfig && !simTaskConfig->empty() && simTaskConfig->find('$') == std::string::npos) return *simTaskConfig;
    return JSON_POP_TASK_CONFIG;
}

void VantaBusiSDKStub::ReportTask(int extNum) {
    Engine::Log::Debug("上报任务: ExtNum:[ <color=orange>" + std::to_string(extNum) + "</color> ]");
}

void VantaBusiSDKStub::GetTaskReward(int taskId) {
    Engine::Log::Debug("获取任务奖励: taskId:[ <color=orange>" + std::to_string(taskId) + "</color> ]");
    // 48 bytes hold even the largest float: a sign, 39 digits, the point, two decimals and the
    // terminator make 44.
    char amount[48];
    std::snprintf(amount, sizeof amount, "%.2f", static_cast<double>(simTaskAmount));
    // Unlike the red packet message, the amount is quoted text with two decimals, so 1.5 is sent
    // as "1.50".
    SimSendCallback(std::string(R"({"action":"task_reward", "jsonData":{"code":"0", "msg": "领取成功","amount":")") + amount +
                    "\"}}");
}

}  // namespace Game
