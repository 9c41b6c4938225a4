// Feeds arbitrary text to the host-message router, to Vendor's dispatcher (as the payload of
// every action) and to every parse operation. Nothing may crash, leak or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "sdk/JsonParser.h"
#include "sdk/SdkHooks.h"
#include "sdk/VantaAdSDK.h"
#include "sdk/VantaAdSDKStub.h"
#include "sdk/VantaBusiSDK.h"
#include "sdk/VantaBusiSDKStub.h"
#include "sdk/VantaSDK.h"
#include "sdk/Vendor.h"
#include "sdk/records/GUIInfoData.h"
#include "sdk/records/LuckydrawData.h"
#include "sdk/records/PopTaskData.h"
#include "sdk/records/RedPacketData.h"
#include "sdk/records/RotaryTableConfigVO.h"
#include "sdk/records/SigninData.h"
#include "sdk/records/WithdrawData.h"

using namespace Game;

namespace {

// The first input byte modulo the table's size picks the entry: '{' is 123, and 123 % 20 = 3 gives
// "withdraw". Reordering or adding entries therefore changes which action a stored input reaches.
const char* const kActions[] = {
    "redpacket_config", "redpacket_got",   "withdraw_config", "withdraw",      "withdraw_record",
    "wxbind",           "task_reward",     "lucky_result",    "luckydraw_config", "rotary_table_reward",
    "sign_in_reward",   "toast",           "task_redot",      "withdraw_redot", "sync_amount",
    "synthetic_count",  "lucky_withdrawal_score", "ad_over",  "ad_error",      "ad_play",
};

// Handlers and serialisers add to this, so their results are really read and the work cannot be
// dropped as unused. The total has no meaning and may wrap.
size_t g_sink = 0;

// Serialises whatever was parsed, which reads the record's fields again after parsing. Text the
// parser refused arrives as an empty optional and is skipped.
template <class T>
void Touch(const std::optional<T>& record) {
    if (record) g_sink += JsonParser::ToJson(*record).size();
}

// Registers a handler for each kind of reply, and most of them read something from their argument
// so that a badly filled record is noticed. The lambdas capture nothing, so they stay valid
// however long the vendor holds them.
void Arm(Vendor& v) {
    v.SetGetRedpacketConfigHandle([](const RedPacketConfig& c) { g_sink += c.ToString().size(); });
    Vendor::SetGetRedPacketRewardHandle([](const RedPacketRewardData& d) { g_sink += d.Success(); });
    v.GetWithdrawConfig([](const WithdrawConfig& c) { g_sink += c.GetTipBar().size(); });
    v.GetWithdraw(1, [](const WithdrawResult& r) { g_sink += r.refresh; });
    v.GetWithdrawRecord([](const std::vector<WithdrawRecodeItem>& items) { g_sink += items.size(); });
    v.WXBind([](bool ok, const std::string& msg) { g_sink += ok + msg.size(); });
    // The amount may be absent, so it is tested before its size is read.
    v.GetTaskReward(1, [](const TaskRewardData& d) { g_sink += d.amount ? d.amount->size() : 0; });
    v.LuckyDraw(1, [](const LuckydrawResult& r) { g_sink += r.rewardId; });
    v.GetLuckyDrawConfig([](const std::vector<LuckydrawData>& list) { g_sink += list.size(); });
    v.StartRotaryTableLucky([](const RotaryRewardData& d) { g_sink += d.rewardType; });
    v.StartSignIn([](const SignInRewardData& d) { g_sink += d.Success(); });
    v.SetToastCallback([](const std::string& msg) { g_sink += msg.size(); });
    v.SetTaskRedotHandle([](bool show) { g_sink += show; });
    v.SetWithdrawRedotHandle([](bool show) { g_sink += show; });
    v.ShowRewardVideo("fuzz", [](bool ok) { g_sink += ok; });
    v.ShowFullVideo("fuzz", [](bool ok) { g_sink += ok; });
    v.ShowInterstitial("fuzz", [] { ++g_sink; });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The fuzzer reports on stderr itself, and log lines would bury its output.
    Engine::Log::SetStderrEnabled(false);
    SdkHooks::Instance().toast = [](const std::string& msg) { g_sink += msg.size(); };
    Vendor::Instance().Init();
    return 0;
}

// The vendor outlives a single input, so state left by one input can affect the next; a failure
// may need the inputs before it to repeat.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Copying by length keeps zero bytes inside the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    Vendor& vendor = Vendor::Instance();

    Arm(vendor);
    VantaSDK::OnSDKCallback(text);
    vendor.OnGetSDKData(text);

    // The same text as the payload of one action, the way the host wraps it.
    if (size > 0) {
        // Armed again so that this dispatch also finds its handlers if the first one used them up.
        Arm(vendor);
        const char* action = kActions[data[0] % (sizeof kActions / sizeof kActions[0])];
        // The rest of the text goes in raw, without quotes or escaping: the input 1{"a":1} becomes
        // the action "rotary_table_reward" with the payload {"a":1}. A one-byte input leaves the
        // payload empty, which makes the whole message malformed.
        VantaSDK::OnSDKCallback(std::string(R"({"action":")") + action + R"(","jsonData":)" + text.substr(1) + "}");
    }

    Touch(RedPacketData::Parse(text));
    Touch(RedPacketRewardData::Parse(text));
    Touch(WithdrawData::Parse(text));
    Touch(WithdrawResult::Parse(text));
    Touch(WithdrawRecodeData::Parse(text));
    Touch(LuckyWithdrawConfig::ParseList(text));
    Touch(LuckydrawData::GetLuckydrawList(text));
    Touch(LuckydrawResult::Parse(text));
    Touch(RotaryTableConfigVO::Parse(text));
    Touch(RotaryRewardData::Parse(text));
    Touch(SigninData::Parse(text));
    Touch(SignInRewardData::Parse(text));
    Touch(PopTaskData::Parse(text));
    Touch(TaskRewardData::Parse(text));
    Touch(RedotData::Parse(text));
    Touch(GUIInfoData::Parse(std::string_view(text)));
    Touch(WXUserInfo::Parse(text));
    // Writes the generic tree back out, so nested values are walked as well as parsed.
    if (auto tree = JsonParser::ToObject(text)) g_sink += JsonParser::ToJson(*tree).size();
    return 0;
}
