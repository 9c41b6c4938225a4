/*
 * Turns a JSON message into a call on one of Vendor's callback slots. OnGetSDKData checks the
 * business switch, parses the text and splits it into an action name and a payload that is JSON
 * text again; Dispatch picks the record type by action, parses the payload and calls the slot.
 * One-shot slots go through AnswerOnce, which empties them, while lasting listeners go through
 * Answer and stay set. Where a branch cannot parse the payload it needs, no slot is called and a
 * pending one-shot callback stays in place.
 */
#include "engine/core/Log.h"
#include "sdk/JsonParser.h"
#include "sdk/SdkHooks.h"
#include "sdk/VantaBusiSDK.h"
#include "sdk/Vendor.h"

namespace Game {
namespace {

// Host text in a log line is cut short: a huge payload must not flood the log.
constexpr size_t K_LOG_TEXT_LIMIT = 1024;

std::string ForLog(const std::string& text) {
    // A text of exactly 1024 bytes passes whole; one of 1500 bytes becomes its first 1024 bytes
    // plus "...(1500 bytes)".
    if (text.size() <= K_LOG_TEXT_LIMIT) return text;
    return text.substr(0, K_LOG_TEXT_LIMIT) + "...(" + std::to_string(text.size()) + " bytes)";
}

// Answers a one-shot slot: it is emptied before the call, so a callback that starts a new
// request of the same kind keeps its new callback.
template <class F, class... Args>
void AnswerOnce(F& slot, Args&&... args) {
    F taken = std::move(slot);
    // A moved-from std::function has an unspecified value, so the slot is emptied explicitly.
    // Doing this after the call would erase a callback registered during it.
    slot = nullptr;
    if (taken) taken(std::forward<Args>(args)...);
}

template <class F, class... Args>
void Answer(const F& slot, Args&&... args) {
    if (slot) slot(std::forward<Args>(args)...);
}

}  // namespace

void Vendor::OnGetSDKData(const std::string& json) {
    // A closed switch drops the message before parsing, so pending one-shot slots stay filled.
    if (!VantaBusiSDK::IsBusinessOpen()) {
        Engine::Log::Info("[Vendor] <color=orange>商业化开关关闭, 停止业务逻辑. </color>");
        return;
    }
    Engine::Log::Info("[Vendor] GetJSON: " + ForLog(json) + " </color>");
    const std::optional<nlohmann::json> tree = JsonParser::ToObject(json);
    if (!tree) {
        Engine::Log::Info("[Vendor] <color=red>JSON 解析失败!! </color>");
        return;
    }
    // A missing action becomes an empty string, which matches no branch in Dispatch.
    const std::string action = JsonParser::TextOf(*tree, "action").value_or(std::string());
    std::optional<std::string> payload;
    if (tree->is_object()) {
        auto it = tree->find("jsonData");
        // The payload is serialised again so that Dispatch can parse it into the type its action
        // calls for; without the key it stays nullopt.
        if (it != tree->end()) payload = JsonParser::ToJson(*it);
    }
    Engine::Log::Info("[Vendor] 读取ACTION: " + ForLog(action) + " </color>");
    Dispatch(action, payload);
}

void Vendor::Dispatch(const std::string& action, const std::optional<std::string>& payload) {
    if (action == "redpacket_config") {
        auto data = JsonParser::ToObject<RedPacketData>(payload);
        if (!data) return;
        // A refused request shows the host's message, through the toast hook or else the log, and
        // does not reach the config listener.
        if (!data->Success()) {
            if (data->msg && !data->msg->empty()) {
                const auto& toast = SdkHooks::Instance().toast;
                if (toast) toast(*data->msg);
                else Engine::Log::Info("[Vendor] toast: " + ForLog(*data->msg));
            }
            return;
        }
        if (data->config) Answer(onGetRedPacketConfig, *data->config);
    } else if (action == "redpacket_got") {
        auto data = JsonParser::ToObject<RedPacketRewardData>(payload);
        if (data) Answer(onGetRedPacketReward, *data);
    } else if (action == "withdraw_config") {
        auto data = JsonParser::ToObject<WithdrawData>(payload);
        // On failure the slot is not emptied, so a later successful answer still reaches the same
        // callback.
        if (!data || !data->Success() || !data->data) {
            Engine::Log::Info(">>>>>>> OnGetWithdrawConfigData Fail");
            return;
        }
        AnswerOnce(onGetWithdrawConfig, *data->data);
    } else if (action == "withdraw") {
        auto data = JsonParser::ToObject<WithdrawResult>(payload);
        // Refusals are delivered too, so the callback has to check Success() itself.
        if (data) AnswerOnce(onWithdrawResult, *data);
    } else if (action == "withdraw_record") {
        auto data = JsonParser::ToObject<WithdrawRecodeData>(payload);
        // Success without a list is answered with an empty vector, so the caller still hears that
        // there are no records.
        if (data && data->Success()) AnswerOnce(onGetWithdrawRecords, data->data.value_or(std::vector<WithdrawRecodeItem>{}));
    } else if (action == "wxbind") {
        auto tree = payload ? JsonParser::ToObject(*payload) : std::nullopt;
        // Without a code the outcome is unknown, so the bind callback is left waiting instead of
        // being told false.
        if (!tree || !tree->is_object() || !tree->contains("code")) return;
        const bool ok = JsonParser::TextOf(*tree, "code").value_or(std::string()) == "0";
        AnswerOnce(onWXBindHandle, ok, JsonParser::TextOf(*tree, "msg").value_or(std::string()));
    } else if (action == "task_reward") {
        auto data = JsonParser::ToObject<TaskRewardData>(payload);
        if (data) AnswerOnce(onTaskRewardHandle, *data);
    } else if (action == "lucky_result") {
        auto data = JsonParser::ToObject<LuckydrawResult>(payload);
        if (data) AnswerOnce(onGetLuckyDrawResultHandle, *data);
    } else if (action == "luckydraw_config") {
        auto list = JsonParser::ToObject<std::vector<LuckydrawData>>(payload);
        // This payload is a bare array with no status code, so parsing is the only check.
        if (list) AnswerOnce(onGetLuckyDrawDataHandle, *list);
    } else if (action == "rotary_table_reward") {
        auto data = JsonParser::ToObject<RotaryRewardData>(payload);
        if (data) AnswerOnce(onGetRotaryResultHandle, *data);
    } else if (action == "sign_in_reward") {
        auto data = JsonParser::ToObject<SignInRewardData>(payload);
        if (data) AnswerOnce(onGetSignInRewardHandle, *data);
    } else if (action == "toast") {
        Engine::Log::Info("[Vendor] toast payload: " + ForLog(payload.value_or(std::string())));
        auto tree = payload ? JsonParser::ToObject(*payload) : std::nullopt;
        if (!tree) return;
        if (auto msg = JsonParser::TextOf(*tree, "msg")) Answer(onToastHandle, *msg);
    } else if (action == "task_redot") {
        auto data = JsonParser::ToObject<RedotData>(payload);
        if (data) Answer(onTaskReddotHandle, data->isShow);
    } else if (action == "withdraw_redot") {
        auto data = JsonParser::ToObject<RedotData>(payload);
        if (data) Answer(onWithdrawReddotHandle, data->isShow);
    } else if (action == "sync_amount") {
        // Tested by hand because Answer would evaluate GetUserMoney() even with no listener set.
        if (onUserMoneyChanged) onUserMoneyChanged(VantaBusiSDK::GetUserMoney());
    } else if (action == "synthetic_count") {
        Answer(onReport2048Completed);
    } else if (action == "lucky_withdrawal_score") {
        Answer(onScoreSubmited);
    }
}

}  // namespace Game
