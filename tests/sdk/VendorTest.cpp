/*
 * These tests arm a callback on a started Vendor, send the JSON answer of the host and check what
 * the callback received. A table covers the dispatcher with one row per action, sending each
 * message twice to tell slots that stay from slots that are used up. The single tests after it
 * cover failure codes, replaced and nested requests, source ids, values queried from the host, and
 * trace events. Many answers are read when they are needed, but source ids are cached by Init, so
 * a test must script those before Started().
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "sdk/VendorFixture.h"

namespace Game {
namespace {

using Testing::VendorFixture;

class VendorTest : public VendorFixture {};

// ---- the dispatcher, one row per action

// What one row of the table did: how often its slot ran, and whether the slot is still set.
struct Probe {
    int calls = 0;
    // One payload field chosen by the row and turned into text, so rows with different payload
    // types share one comparison. It stays empty if the callback never ran or records nothing.
    std::string seen;
};

// A table row: how to fill a slot, the message that should answer it, and the outcome after one
// and after two deliveries.
struct DispatchRow {
    const char* name;
    // Registers the slot on the vendor (through its public request) and records into the probe.
    std::function<void(Vendor&, Probe&)> arm;
    const char* message;
    // Counts the calls after the first message. The expectation for the second is derived from
    // this and kept.
    int expectedCalls;
    std::string expectedSeen;
    // For one-shot slots: whether a second identical message reaches the callback again.
    bool kept;
};

// The arm functions capture the probe by reference, so it must outlive both sends. redpacket_got
// ignores its vendor argument because that slot is static. The synthetic_count and
// lucky_withdrawal_score rows show that their callbacks run without a payload object. In the last
// row refresh is a text where a boolean belongs, so parsing fails and the callback must not run.
std::vector<DispatchRow> DispatchRows() {
    return {
        {"redpacket_config",
         [](Vendor& v, Probe& p) { v.SetGetRedpacketConfigHandle([&p](const RedPacketConfig& c) { ++p.calls; p.seen = *c.configId; }); },
         R"({"action":"redpacket_config","jsonData":{"code":"0","config":{"configId":"abc","realSource":1,"value":1.87},"msg":""}})", 1, "abc", true},
        {"redpacket_got",
         [](Vendor&, Probe& p) { Vendor::SetGetRedPacketRewardHandle([&p](const RedPacketRewardData& d) { ++p.calls; p.seen = std::to_string(d.realSource); }); },
         R"({"action":"redpacket_got","jsonData":{"code":"0","msg":"领取成功","amount":2.95,"realSource":1}})", 1, "1", true},
        {"withdraw_config",
         [](Vendor& v, Probe& p) { v.GetWithdrawConfig([&p](const WithdrawConfig& c) { ++p.calls; p.seen = std::to_string(c.level); }); },
         R"({"action":"withdraw_config","jsonData":{"code":"0","msg":"","timeStamp":5,"data":{"level":4,"withdrawConfigs":[{"id":1,"residue":1}]}}})", 1, "4", false},
        {"withdraw",
         [](Vendor& v, Probe& p) { v.GetWithdraw(1, [&p](const WithdrawResult& r) { ++p.calls; p.seen = r.refresh ? "refresh" : "no"; }); },
         R"({"action":"withdraw","jsonData":{"code":"0","msg":"领取成功","refresh":true}})", 1, "refresh", false},
        {"withdraw_record",
         [](Vendor& v, Probe& p) { v.GetWithdrawRecord([&p](const std::vector<WithdrawRecodeItem>& items) { ++p.calls; p.seen = std::to_string(items.size()); }); },
         R"({"action":"withdraw_record","jsonData":{"code":"0","data":[{ "id":1,"amount":"0.3","date":"2021-12-22 12:00:00","status":1,"info":"","msg":""}]}})", 1, "1", false},
        {"wxbind",
         [](Vendor& v, Probe& p) { v.WXBind([&p](bool ok, const std::string& msg) { ++p.calls; p.seen = (ok ? "ok:" : "no:") + msg; }); },
         R"({"action":"wxbind","jsonData":{"code":"0","msg":"绑定成功"}})", 1, "ok:绑定成功", false},
        {"task_reward",
         [](Vendor& v, Probe& p) { v.GetTaskReward(1, [&p](const TaskRewardData& d) { ++p.calls; p.seen = *d.amount; }); },
         R"({"action":"task_reward","jsonData":{"code":"0", "msg": "领取成功","amount":"1.50"}})", 1, "1.50", false},
        {"lucky_result",
         [](Vendor& v, Probe& p) { v.LuckyDraw(7, [&p](const LuckydrawResult& r) { ++p.calls; p.seen = *r.rewardValue; }); },
         R"({"action":"lucky_result","jsonData":{"code":"0","msg":"恭喜中奖","rewardId":8,"rewardType":1,"rewardValue":"410.00"}})", 1, "410.00", false},
        {"luckydraw_config",
         [](Vendor& v, Probe& p) { v.GetLuckyDrawConfig([&p](const std::vector<LuckydrawData>& list) { ++p.calls; p.seen = *list.at(0).info; }); },
         R"({"action":"luckydraw_config","jsonData":[{"expireTimeStamp":0,"info":"提现额度","rewardExpire":0,"rewardId":1,"rewardType":2,"rewardValue":"1"}]})", 1, "提现额度", false},
        {"rotary_table_reward",
         [](Vendor& v, Probe& p) { v.StartRotaryTableLucky([&p](const RotaryRewardData& d) { ++p.calls; p.seen = std::to_string(d.rewardType); }); },
         R"({"action":"rotary_table_reward","jsonData":{"code":"0","rewardType":3,"rewardValue":"0.5"}})", 1, "3", false},
        {"sign_in_reward",
         [](Vendor& v, Probe& p) { v.StartSignIn([&p](const SignInRewardData& d) { ++p.calls; p.seen = *d.amount; }); },
         R"({"action":"sign_in_reward","jsonData":{"code":"0","amount":"0.88"}})", 1, "0.88", false},
        {"toast",
         [](Vendor& v, Probe& p) { v.SetToastCallback([&p](const std::string& msg) { ++p.calls; p.seen = msg; }); },
         R"({"action":"toast","jsonData":{"msg":"x"}})", 1, "x", true},
        {"task_redot",
         [](Vendor& v, Probe& p) { v.SetTaskRedotHandle([&p](bool show) { ++p.calls; p.seen = show ? "show" : "hide"; }); },
         R"({"action":"task_redot","jsonData":{"isShow":true}})", 1, "show", true},
        {"withdraw_redot",
         [](Vendor& v, Probe& p) { v.SetWithdrawRedotHandle([&p](bool show) { ++p.calls; p.seen = show ? "show" : "hide"; }); },
         R"({"action":"withdraw_redot","jsonData":{"isShow":false}})", 1, "hide", true},
        {"synthetic_count",
         [](Vendor& v, Probe& p) { v.Report2048([&p] { ++p.calls; p.seen = "done"; }); },
         R"({"action":"synthetic_count","jsonData":""})", 1, "done", true},
        {"lucky_withdrawal_score",
         [](Vendor& v, Probe& p) { v.OnSubmitScore(10, [&p] { ++p.calls; p.seen = "done"; }); },
         R"({"action":"lucky_withdrawal_score"})", 1, "done", true},
        {"unknown action",
         [](Vendor& v, Probe& p) { v.SetToastCallback([&p](const std::string&) { ++p.calls; }); },
         R"({"action":"Toast","jsonData":{"msg":"x"}})", 0, "", true},
        {"unparsable payload keeps the slot",
         [](Vendor& v, Probe& p) { v.GetWithdraw(1, [&p](const WithdrawResult&) { ++p.calls; }); },
         R"({"action":"withdraw","jsonData":{"refresh":"yes"}})", 0, "", true},
    };
}

class VendorDispatchTest : public VendorFixture, public testing::WithParamInterface<DispatchRow> {};

TEST_P(VendorDispatchTest, CallsTheSlotOnceAndKeepsOrClearsIt) {
    const DispatchRow& row = GetParam();
    Vendor& v = Started();
    Probe probe;
    // Arming goes through the public request, so for some rows it also makes the host call that
    // would precede the answer.
    row.arm(v, probe);
    Send(row.message);
    EXPECT_EQ(probe.calls, row.expectedCalls);
    EXPECT_EQ(probe.seen, row.expectedSeen);
    // The identical second message separates the two kinds of slot, which look the same after one
    // delivery.
    Send(row.message);
    // For example, toast is kept and goes from 1 to 2 calls, withdraw is one-shot and stays at 1,
    // and a row expecting 0 stays at 0.
    EXPECT_EQ(probe.calls, row.kept ? 2 * row.expectedCalls : row.expectedCalls) << "second message";
}

INSTANTIATE_TEST_SUITE_P(Actions, VendorDispatchTest, testing::ValuesIn(DispatchRows()), [](const auto& info) {
    std::string name;
    // Test names accept just letters, digits and underscores, so "unknown action" becomes
    // unknown_action. Names must still differ after this replacement. The cast matters because
    // isalnum is undefined for negative char values.
    for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST_F(VendorTest, SyncAmountRefreshesTheMoneyWithoutPayload) {
    busi->answers["getUserAmount"] = std::string("12.5");
    Vendor& v = Started();
    std::vector<float> seen;
    // The callback runs at once with the current 12.5 and stays registered, which is why seen
    // already holds one entry before any message arrives.
    v.GetUserMoney([&](float money) { seen.push_back(money); });
    busi->answers["getUserAmount"] = std::string("13.25");
    // The message carries no amount. It makes the vendor read getUserAmount again, so the new
    // 13.25 comes from the host answer, with or without a jsonData object.
    Send(R"({"action":"sync_amount"})");
    Send(R"({"action":"sync_amount","jsonData":{}})");
    // These amounts are exact in binary, so comparing floats for equality is reliable here.
    EXPECT_EQ(seen, (std::vector<float>{12.5f, 13.25f, 13.25f}));
}

TEST_F(VendorTest, BusinessSwitchOffDropsEveryBusinessMessage) {
    // Overrides the true that the fixture scripted, and does so before the vendor starts.
    busi->answers["isBusiOpen"] = false;
    Vendor& v = Started();
    int calls = 0;
    v.GetWithdraw(1, [&](const WithdrawResult&) { ++calls; });
    Engine::LogCapture log;
    Send(R"({"action":"withdraw","jsonData":{"code":"0"}})");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains("商业化开关关闭"));
    // The message was dropped before it reached the slot, so the request is still waiting rather
    // than used up.
    EXPECT_TRUE(v.HasWithdrawResultSlot());
}

TEST_F(VendorTest, FailedWithdrawConfigKeepsTheSlotForALaterSuccess) {
    Vendor& v = Started();
    int calls = 0;
    v.GetWithdrawConfig([&](const WithdrawConfig&) { ++calls; });
    Engine::LogCapture log;
    // For this action a code other than "0" is logged and withheld from the callback, and it does
    // not use up the slot.
    Send(R"({"action":"withdraw_config","jsonData":{"code":"1","msg":"忙"}})");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains(">>>>>>> OnGetWithdrawConfigData Fail"));
    // An empty data object with code "0" counts as a success: it calls the callback and then
    // leaves the slot empty.
    Send(R"({"action":"withdraw_config","jsonData":{"code":"0","data":{}}})");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(v.HasWithdrawConfigSlot());
}

TEST_F(VendorTest, FailedRecordListWithholdsTheCallback) {
    Vendor& v = Started();
    int calls = 0;
    v.GetWithdrawRecord([&](const std::vector<WithdrawRecodeItem>&) { ++calls; });
    // The request passes a single int32_t zero to the host, although the caller supplies no
    // number.
    EXPECT_EQ(busi->CallsOf("getWithdrawRecord").at(0).args, std::vector<Engine::JavaValue>{int32_t{0}});
    Send(R"({"action":"withdraw_record","jsonData":{"code":"2"}})");
    EXPECT_EQ(calls, 0);
    // As with the withdraw configuration, a failure leaves the request open, so a caller gets no
    // sign of it through the callback.
    EXPECT_TRUE(v.HasWithdrawRecordsSlot());
}

// Unlike the two list and configuration requests above, this one hands failures to its callback.
// Receivers must therefore check Success() before using the reward.
TEST_F(VendorTest, FailureCodesStillReachOneShotReceivers) {
    Vendor& v = Started();
    std::optional<TaskRewardData> got;
    v.GetTaskReward(3, [&](const TaskRewardData& d) { got = d; });
    Send(R"({"action":"task_reward","jsonData":{"code":"5","msg":"已领取"}})");
    // Stops before the optional is dereferenced below if the callback did not run.
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->Success());
    EXPECT_EQ(got->msg, "已领取");
}

TEST_F(VendorTest, RedPacketConfigFailureShowsTheHostMessageAsAToast) {
    std::vector<std::string> toasts;
    // This is the hook in SdkHooks, not the slot filled by SetToastCallback. The fixture resets it
    // afterwards, which matters because it captures a local.
    SdkHooks::Instance().toast = [&](const std::string& msg) { toasts.push_back(msg); };
    Vendor& v = Started();
    int offers = 0;
    v.SetGetRedpacketConfigHandle([&](const RedPacketConfig&) { ++offers; });
    Send(R"({"action":"redpacket_config","jsonData":{"code":"1","msg":"今日红包已领完"}})");
    // A failure with an empty message shows nothing, so the list below still holds one toast.
    Send(R"({"action":"redpacket_config","jsonData":{"code":"1","msg":""}})");
    EXPECT_EQ(toasts, std::vector<std::string>{"今日红包已领完"});
    EXPECT_EQ(offers, 0);
}

// There is one slot per kind of request and answers are not matched to the argument. The second
// LuckyDraw replaces the first callback, the first message uses up the second callback, and the
// second message finds the slot empty.
TEST_F(VendorTest, OneShotAnswerGoesToTheLatestRequestOnly) {
    Vendor& v = Started();
    int first = 0, second = 0;
    v.LuckyDraw(1, [&](const LuckydrawResult&) { ++first; });
    v.LuckyDraw(2, [&](const LuckydrawResult&) { ++second; });
    Send(R"({"action":"lucky_result","jsonData":{"code":"0"}})");
    Send(R"({"action":"lucky_result","jsonData":{"code":"0"}})");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(v.HasLuckyDrawResultSlot());
}

TEST_F(VendorTest, ACallbackMayStartTheNextRequestOfItsKind) {
    Vendor& v = Started();
    int answers = 0;
    // Needs a named std::function because the lambda refers to itself to register again. It is
    // captured by reference and must outlive both messages.
    std::function<void(const WithdrawResult&)> again = [&](const WithdrawResult&) {
        // The nested request fills the slot while its own answer is being delivered. If the vendor
        // cleared the slot after the callback returned, it would erase this new request.
        if (++answers == 1) v.GetWithdraw(2, again);
    };
    v.GetWithdraw(1, again);
    Send(R"({"action":"withdraw","jsonData":{"code":"0"}})");
    // After the first answer the count is 1 and the nested request is waiting. The second answer
    // raises it to 2 without registering again, so the slot ends empty.
    EXPECT_TRUE(v.HasWithdrawResultSlot());
    Send(R"({"action":"withdraw","jsonData":{"code":"0"}})");
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(v.HasWithdrawResultSlot());
}

TEST_F(VendorTest, AchievementRewardSharesTheTaskSlotWithoutAHostCall) {
    Vendor& v = Started();
    int calls = 0;
    v.GetAchievementReward(9, [&](const TaskRewardData&) { ++calls; });
    // The request registers the callback without asking the host for a reward. The host is
    // expected to send task_reward on its own account.
    EXPECT_TRUE(busi->CallsOf("getTaskReward").empty());
    Send(R"({"action":"task_reward","jsonData":{"code":"0"}})");
    EXPECT_EQ(calls, 1);
}

TEST_F(VendorTest, WxBindWithoutCodeDoesNothing) {
    Vendor& v = Started();
    int calls = 0;
    v.WXBind([&](bool, const std::string&) { ++calls; });
    // Without a code the answer is neither success nor failure, so the callback is not run and the
    // slot stays armed. A message with no jsonData is treated the same way.
    Send(R"({"action":"wxbind","jsonData":{"msg":"?"}})");
    Send(R"({"action":"wxbind"})");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(v.HasWXBindSlot());
    // A code other than "0" is a real answer: it reaches the callback as a failure, and this is
    // the one call counted.
    Send(R"({"action":"wxbind","jsonData":{"code":"7","msg":"失败"}})");
    EXPECT_EQ(calls, 1);
}

// ---- red-packet source ids

TEST_F(VendorTest, OnlyFloatRedPacketsAreAskedForAndOnlyWithAPositiveId) {
    // REWARD_ID_FLOAT is left out on purpose. The first three requests must be refused for their
    // type despite positive ids, and the last for its id.
    busi->staticInts = {{"REWARD_ID_TARGET", 3}, {"REWARD_ID_CD", 5}, {"REWARD_ID_CLICK", 8}};
    Vendor& v = Started();
    v.GetRedPacketConfig(RedPacketType::Target);
    v.GetRedPacketConfig(RedPacketType::CD);
    v.GetRedPacketConfig(RedPacketType::Click);
    v.GetRedPacketConfig(RedPacketType::Float);  // its cached id is 0
    EXPECT_TRUE(busi->CallsOf("getRedPacketRewardConfig").empty());

    // Changing the scripted id does not affect a running vendor, which cached its ids in Init. A
    // new one is started, and v must not be used after that.
    busi->staticInts["REWARD_ID_FLOAT"] = 1004;
    Vendor& again = Started();
    again.GetRedPacketConfig(RedPacketType::Float);
    const auto calls = busi->CallsOf("getRedPacketRewardConfig");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, std::vector<Engine::JavaValue>{int32_t{1004}});
}

TEST_F(VendorTest, SourceIdsAreReadOnceInTheirOrder) {
    Started();
    // Comparing the whole list checks the order and also that no field was read twice. A new
    // source id has to be added here at its place in the sequence.
    EXPECT_EQ(busi->fieldReads, (std::vector<std::string>{"REWARD_ID_COMBINE", "REWARD_ID_LUCKY", "REWARD_ID_TARGET",
                                                          "REWARD_ID_FLOAT", "REWARD_ID_CD", "REWARD_ID_CRAB",
                                                          "REWARD_ID_NEW", "REWARD_ID_CLICK"}));
}

TEST_F(VendorTest, SourceTypeLookupFollowsItsOrderAndDuplicates) {
    // Combine shares 5 with Float, and Crab shares 6 with Target, so looking up a type by either
    // id has two candidates.
    busi->staticInts = {{"REWARD_ID_COMBINE", 5}, {"REWARD_ID_FLOAT", 5}, {"REWARD_ID_CRAB", 6}, {"REWARD_ID_TARGET", 6},
                        {"REWARD_ID_LUCKY", 2},   {"REWARD_ID_CD", 9},    {"REWARD_ID_NEW", 7},  {"REWARD_ID_CLICK", 8}};
    Vendor& v = Started();
    EXPECT_EQ(v.GetSourceType(5), RedPacketType::Combine);
    // The lookup order is not the order in which Init reads the fields: Target is read before
    // Crab, yet Crab wins for 6.
    EXPECT_EQ(v.GetSourceType(6), RedPacketType::Crab);  // Crab comes before Target
    EXPECT_EQ(v.GetSourceType(2), RedPacketType::Lucky);
    EXPECT_EQ(v.GetSourceType(999), RedPacketType::Unknown);
    // From type to id there is no ambiguity, so Target still reports 6 even though the reverse
    // lookup gives Crab.
    EXPECT_EQ(v.GetSourceId(RedPacketType::Target), 6);
    // Types without a source field give -1, which is distinct from the 0 of an id that has not
    // been read.
    EXPECT_EQ(v.GetSourceId(RedPacketType::Unknown), -1);
    EXPECT_EQ(v.GetSourceId(RedPacketType::HuanChong), -1);
}

TEST_F(VendorTest, BeforeInitSourceIdsAreZero) {
    // Built directly rather than through Started(), because Started() would run Init and read the
    // ids.
    Vendor v;
    EXPECT_EQ(v.GetSourceId(RedPacketType::Float), 0);
    // The uncached id 0 fails the check for a positive id, so a request made too early is dropped
    // without a host call.
    v.GetRedPacketConfig(RedPacketType::Float);
    EXPECT_TRUE(busi->CallsOf("getRedPacketRewardConfig").empty());
}

// ---- values

TEST_F(VendorTest, TicketListSkipsPiecesThatAreNotNumbers) {
    // Of the four pieces, "abc" and the empty one are skipped and the two numbers keep their
    // order.
    busi->answers["getLuckyData"] = std::string("1642513444000,abc,,7");
    Vendor& v = Started();
    EXPECT_EQ(v.GetLuckyDrawData(), (std::vector<int64_t>{1642513444000, 7}));
    busi->answers["getLuckyData"] = std::string("");
    // Empty text gives no list at all, so callers can tell it from a list that holds no numbers.
    EXPECT_FALSE(v.GetLuckyDrawData().has_value());
    // 9223372036854775808 is one more than the largest int64_t, so it is skipped rather than
    // clamped. Negative numbers are accepted.
    busi->answers["getLuckyData"] = std::string("x,9223372036854775808,-5");
    EXPECT_EQ(v.GetLuckyDrawData(), (std::vector<int64_t>{-5}));
}

TEST_F(VendorTest, ZeroCoolDownsBecomeTheDefaults) {
    Vendor& v = Started();
    // No cool-down is scripted, so the host answers zero and the fallback applies. The fallback
    // differs by kind: 300 for CD and 20 for the other two.
    EXPECT_EQ(v.FloatRewardCD(), 20);
    EXPECT_EQ(v.CDRewardCD(), 300);
    EXPECT_EQ(v.CrabRewardCD(), 20);
    busi->answers["getFloatRewardCD"] = int64_t{45};
    // A value other than zero passes through unchanged and is seen by the running vendor, so it is
    // not cached at Init.
    EXPECT_EQ(v.FloatRewardCD(), 45);
}

TEST_F(VendorTest, LevelLimitIsReachedAt28) {
    Vendor& v = Started();
    int level = 27;
    // Captures the level by reference, so changing the variable below changes what the vendor
    // reads.
    SdkHooks::Instance().userLevel = [&]() -> std::optional<int> { return level; };
    EXPECT_FALSE(v.IsUserReachLevelLimit());
    // The limit is inclusive: 27 is below it and 28 has reached it.
    level = 28;
    EXPECT_TRUE(v.IsUserReachLevelLimit());
    SdkHooks::Instance().userLevel = nullptr;
    // Without a hook the level is unknown, and that counts as not having reached the limit.
    EXPECT_FALSE(v.IsUserReachLevelLimit());
}

TEST_F(VendorTest, DisplayFiguresComeFromTheSeededGenerator) {
    // Seeded before Started(), so the result is repeatable whether a figure is drawn while
    // starting or when it is asked for. The generator is global, so both vendors must draw in the
    // same order.
    Engine::Random::Global().Seed(7);
    Vendor& a = Started();
    const float cash = a.FinalRewardCashNumber();
    const int per = a.FinalRewardPerBonusNumber();
    EXPECT_GE(cash, 24000.0f);
    EXPECT_LE(cash, 26000.0f);
    EXPECT_GE(per, 100);
    // The per-bonus range excludes its upper end, so 199 is the largest value accepted, while the
    // cash range includes 26000.
    EXPECT_LT(per, 200);
    Engine::Random::Global().Seed(7);
    // Starting b destroys the vendor behind a. The earlier figures were copied into locals, which
    // is what makes the comparison possible.
    Vendor& b = Started();
    EXPECT_EQ(b.FinalRewardCashNumber(), cash);
    EXPECT_EQ(b.FinalRewardPerBonusNumber(), per);
}

// The guide texts are asked for every second; each answer follows the host's current text,
// whatever was read before, also when the text turns malformed or empty and back.
TEST_F(VendorTest, TheGuideTextsFollowTheHostsTextAsItChanges) {
    Vendor& v = Started();
    // The rows form a sequence and their order matters. The text repeats, changes, is cut off in
    // the middle, becomes empty, and then returns to an earlier value, which must parse again
    // after the failures.
    const struct {
        std::string text;
        std::optional<std::string> firstValue;  // none: no guide texts
    } cases[] = {
        {R"({"phase":1,"firstValue":"66.5"})", "66.5"},
        {R"({"phase":1,"firstValue":"66.5"})", "66.5"},
        {R"({"phase":2,"firstValue":"70"})", "70"},
        {R"({"phase":2,"firstValue":)", std::nullopt},
        {"", std::nullopt},
        {R"({"phase":2,"firstValue":"70"})", "70"},
    };
    for (const auto& c : cases) {
        busi->answers["getGuideBubblesText"] = c.text;
        const auto data = v.GetGuideTextData();
        // A mismatch ends the test here, since the later rows build on the state left by this one.
        ASSERT_EQ(data.has_value(), c.firstValue.has_value()) << c.text;
        if (data) {
            EXPECT_EQ(data->firstValue, c.firstValue) << c.text;
        }
    }
    // Six rows must give six host calls, including the repeated text. A result may be reused, but
    // the host still has to be asked.
    EXPECT_EQ(busi->CallsOf("getGuideBubblesText").size(), std::size(cases)) << "the host is asked every time";
}

TEST_F(VendorTest, RemoteBallScoresAskEveryPositionInOrder) {
    Vendor& v = Started();
    busi->answers["getBallScore"] = int32_t{9};
    // The parentheses build eleven elements of value 9, whereas braces would make a list of 11 and
    // 9.
    EXPECT_EQ(v.GetRemoteBallScores(), std::vector<int>(11, 9));
    const auto calls = busi->CallsOf("getBallScore");
    ASSERT_EQ(calls.size(), 11u);
    // Positions count from 0, so the eleventh call asks for position 10.
    EXPECT_EQ(calls[10].args, std::vector<Engine::JavaValue>{int32_t{10}});
}

TEST_F(VendorTest, QueriesParseTheHostText) {
    Vendor& v = Started();
    busi->answers["getTaskList"] = std::string(R"({"taskId":1,"amount":"0.3","status":2})");
    // An empty host text is reported as no configuration rather than as one with default fields.
    busi->answers["getRotaryTableConfig"] = std::string("");
    busi->answers["getGuideBubblesText"] = std::string(R"({"phase":1,"firstValue":"66.5"})");
    busi->answers["isWXBind"] = false;
    ASSERT_TRUE(v.GetTaskConfig());
    EXPECT_EQ(v.GetTaskConfig()->taskId, 1);
    EXPECT_FALSE(v.GetRotaryTableConfig().has_value());
    EXPECT_EQ(v.GetGuideTextData()->firstValue, "66.5");
    EXPECT_FALSE(v.GetWxUserInfo().has_value());
    // An unbound account is rejected before the user data is requested, so the host sees no
    // getUserInfo call.
    EXPECT_TRUE(general->CallsOf("getUserInfo").empty());
    // The binding state is read again on each query, so the same vendor now goes on to request and
    // parse the user data.
    busi->answers["isWXBind"] = true;
    general->answers["getUserInfo"] = std::string(R"({"userId":"u1","wx_uname":"名","wx_uavatar":"https://a.example/1.png"})");
    ASSERT_TRUE(v.GetWxUserInfo());
    EXPECT_EQ(v.GetWxUserInfo()->wx_uname, "名");
}

// ---- trace events

TEST_F(VendorTest, TraceEventsSendTheValueAsText) {
    Vendor& v = Started();
    // This event takes no argument and sends the fixed value 2.
    v.OnRedpacketTargetTraceEvent();
    v.OnRedpacketCombineTraceEvent(3);
    const auto calls = general->CallsOf("onEvent");
    ASSERT_EQ(calls.size(), 2u);
    // The value is quoted inside the JSON: the number is sent as text, so the host gets "2" and
    // not 2.
    EXPECT_EQ(calls[0].args, (std::vector<Engine::JavaValue>{std::string("redpacket_target"), std::string(R"({"value":"2"})")}));
    EXPECT_EQ(calls[1].args, (std::vector<Engine::JavaValue>{std::string("redpacket_combine"), std::string(R"({"value":"3"})")}));
}

TEST_F(VendorTest, SomeTraceEventsAreSkippedInABlankPackage) {
    SdkHooks::Instance().isBlankPacket = [] { return true; };
    Vendor& v = Started();
    v.OnClickIconTraceEvent(1);
    v.OnWithdrawPageEvent(1);
    v.OnTargetFinishEvent(1);
    // The three events above are suppressed while the hook reports a blank package. The two below
    // are still sent, so the check is made per event and not for tracing as a whole.
    EXPECT_TRUE(general->CallsOf("onEvent").empty());
    v.OnRedFloatShowEvent();
    v.OnPropsPopTraceEvent(4);
    EXPECT_EQ(general->CallsOf("onEvent").size(), 2u);
    EXPECT_EQ(TraceEventName(TraceEvent::red_float_show), "red_float_show");
    // The name sent to the host can differ from the enumerator: here the capital R becomes lower
    // case.
    EXPECT_EQ(TraceEventName(TraceEvent::Redpacket_get_noads), "redpacket_get_noads");
}

}  // namespace
}  // namespace Game
