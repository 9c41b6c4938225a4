// The host simulator's rules, played through the real Java bridge: calls by name as the device
// wrappers make them, answers read where the game reads them (the "ZorvSdkCallback" object).
// Every test runs in its own process (ctest), so each has a fresh VM and its own state file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/platform/JniJavaBridge.h"
#include "engine/platform/MessageDelivery.h"

namespace Engine {
namespace {

using Json = nlohmann::json;
using Args = std::vector<JavaValue>;

// The directory is made once per process, on the first call. The process id keeps parallel test
// processes apart, and the remove_all clears what an earlier process with the same id may have
// left.
std::filesystem::path DataDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("plumory-simhost-" + std::to_string(::getpid()));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// The VM is started on first use and the pointer is kept until the process ends, so all tests in a
// process share one VM. If the start fails, the error is reported and the process aborts, since
// there is no bridge to return a reference to.
JniJavaBridge& Bridge() {
    static JniJavaBridge* bridge = [] {
        JniJavaBridge::DesktopOptions options;
        options.classPath = {std::filesystem::path(PLUMORY_JAVA_DIR) / "plumory-bridge.jar",
                             std::filesystem::path(PLUMORY_JAVA_DIR) / "host-sim.jar"};
        // The host keeps its state file in DataDir(), which is how SetUp can wipe it and the
        // restart test can damage it. The seed is fixed, not taken from the time.
        options.vmOptions = {"-Dplumory.dataDir=" + DataDir().string(), "-Dplumory.seed=7"};
        std::string error;
        JniJavaBridge* b = JniJavaBridge::StartDesktop(options, &error);
        if (!b) ADD_FAILURE() << error;
        return b;
    }();
    if (!bridge) std::abort();
    return *bridge;
}

// Stores the raw text of messages sent to the "callback" method; parsing is left to Take(). A
// message for another method is declined and not stored, so it can't show up in a test's counts.
class Inbox : public Component, public MessageReceiver {
public:
    bool ReceiveMessage(std::string_view method, const std::string& text) override {
        if (method != "callback") return false;
        messages.push_back(text);
        return true;
    }
    std::vector<std::string> messages;
};

class SimulatedHost : public testing::Test {
protected:
    // The order matters: the state files are deleted before "restart", because a restart loads the
    // state it finds on disk. Videos then succeed until a test sets the failure rate to 1 itself.
    // The last step runs one frame, so the host already has this test's wall clock before the test
    // body makes its first call.
    void SetUp() override {
        busi = Bridge().FindClass("com.kestrel.android.zorvbusi.ZorvBusiSdk");
        sdk = Bridge().FindClass("com.kestrel.android.zorvbusi.ZorvSdk");
        ad = Bridge().FindClass("com.kestrel.android.zorvbusi.ZorvAdSdk");
        control = Bridge().FindClass("com.plumory.hostsim.HostControl");
        // A fatal failure here makes gtest skip the test body, so the tests can use the four
        // classes without checking them.
        ASSERT_TRUE(busi && sdk && ad && control);
        inbox = Node::Create("ZorvSdkCallback")->AddComponent<Inbox>();
        // A fresh host for each test, also when one process runs them all (its clock only
        // moves forwards, so the game clock here is shared).
        for (const auto& e : std::filesystem::directory_iterator(DataDir())) std::filesystem::remove_all(e.path());
        control->CallVoid("restart");
        control->CallVoid("setVideoFailureRate", Args{std::string("0")});
        control->CallVoid("setChaos", Args{false});
        // Noon UTC leaves twelve hours before the date changes, so waits of seconds or minutes
        // stay within the same day.
        wall = Clock::ToUtcMilliseconds(2026, 12, 23, 12);
        Frames(1);
    }

    // Frames of 1/60 s: the host's clocks move on, and what it sent arrives on the next frame.
    void Frames(int n) {
        // The host gets absolute times, not steps, so a test can change `wall` and run one frame
        // to jump to a later time. Both clocks gain 16 ms a frame, a little less than the 1/60 s
        // given to the runtime.
        for (int i = 0; i < n; ++i) {
            game += 16;
            wall += 16;
            control->CallVoid("advance", Args{wall, game});
            runtime.Frame(1.0 / 60.0);
        }
    }
    // The extra frame makes up for the fraction lost in the cast. On the host's clock the wait
    // comes out slightly shorter than asked: Seconds(1) is 61 frames, or 976 ms, and Seconds(1.2)
    // is 73 frames, or 1168 ms.
    void Seconds(double s) { Frames(static_cast<int>(s * 60) + 1); }

    // The messages received since the last call, parsed; the ones of `action` when given.
    std::vector<Json> Take(const std::string& action = "") {
        // The whole inbox is emptied even when `action` is given, so messages of other actions are
        // lost. A test that needs two kinds from the same frames must call Take() without a filter
        // and sort them itself.
        std::vector<Json> out;
        for (const std::string& m : inbox->messages) {
            // Parsing runs with exceptions off: malformed text gives a discarded value, and the
            // expectation below fails with the text shown.
            Json j = Json::parse(m, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << m;
            if (action.empty() || j.value("action", "") == action) out.push_back(j);
        }
        inbox->messages.clear();
        return out;
    }
    // Expects exactly one message of this action and, like Take(), drops all others. With none it
    // returns a null value; indexing that by name gives null again, so the comparisons that follow
    // fail one by one.
    Json TakeOne(const std::string& action) {
        auto all = Take(action);
        EXPECT_EQ(all.size(), 1u) << action;
        return all.empty() ? Json() : all.front();
    }
    // The amount is text with two decimals, such as "0.00".
    // TheNewPlayerPacketTheTargetOfferAndTheFloatOffer also relies on this call as the game's
    // first read of the balance, so a call added there can shift its timing.
    std::string Balance() { return busi->CallString("getUserAmount"); }

    // Three combo merges bring an offer; answers its config.
    Json CombineOffer() {
        // The offer is not sent inside the third call but a few frames later, hence the five
        // frames before reading it.
        for (int i = 0; i < 3; ++i) busi->CallInt("syntheticCheck");
        Frames(5);
        return TakeOne("redpacket_config")["jsonData"]["config"];
    }
    // Claims an offer and returns the amount credited. With a video the answer comes after
    // playback, so the wait is 73 frames instead of 13. The failure rate must be 0 for a video
    // claim, since any code but "0" fails the test.
    double TakeOffer(const Json& config, bool video = false) {
        busi->CallVoid("getRedPacketReward", Args{config["configId"].get<std::string>(), video});
        Seconds(video ? 1.2 : 0.2);
        // Read without a filter, because the answer and the balance push arrive in the same
        // stretch of frames and a filtered read for one would discard the other.
        const auto all = Take();
        Json got;
        int pushes = 0;
        for (const Json& m : all) {
            if (m["action"] == "redpacket_got") got = m["jsonData"];
            if (m["action"] == "sync_amount") ++pushes;
        }
        EXPECT_EQ(got.value("code", ""), "0") << got;
        EXPECT_EQ(pushes, 1) << "the balance is pushed after the answer";
        return got.value("amount", 0.0);
    }

    // Made anew for each test along with the fixture, while the VM behind Bridge() and the game
    // clock carry on through the process.
    Runtime runtime;
    Inbox* inbox = nullptr;
    std::shared_ptr<JavaClass> busi, sdk, ad, control;
    static inline int64_t game = 0;
    // Set again in SetUp, unlike `game`. Tests add to it directly to reach the next day or to let
    // something expire.
    int64_t wall = 0;
};

TEST_F(SimulatedHost, HasEveryRedPacketSourceAndTheQueriesAnswerAtOnce) {
    std::set<int> ids;
    for (const char* f : {"REWARD_ID_COMBINE", "REWARD_ID_LUCKY", "REWARD_ID_TARGET", "REWARD_ID_FLOAT", "REWARD_ID_CD",
                          "REWARD_ID_CRAB", "REWARD_ID_NEW", "REWARD_ID_CLICK"}) {
        const auto id = busi->GetStaticInt(f);
        ASSERT_TRUE(id) << f;
        EXPECT_GT(*id, 0) << f;
        ids.insert(*id);
    }
    // The ids went into a set, so a size of eight proves that no two sources share a number.
    EXPECT_EQ(ids.size(), 8u);
    EXPECT_TRUE(busi->CallBool("isBusiOpen"));
    EXPECT_EQ(Balance(), "0.00");
    EXPECT_EQ(busi->CallInt("getBallScore", Args{int32_t{0}}), 2);
    // Scores double with the ball's index, starting from 2: index 0 gives 2 and index 10 gives 2
    // to the power 11, which is 2048.
    EXPECT_EQ(busi->CallInt("getBallScore", Args{int32_t{10}}), 2048);
    EXPECT_EQ(busi->CallLong("getCDRewardCD"), 300);
    // The host answers from the clock it was given by Frames(), not from the machine's time, so
    // the match is exact.
    EXPECT_EQ(sdk->CallLong("getCurrentTime"), wall);
    EXPECT_FALSE(Json::parse(busi->CallString("getRotaryTableConfig"))["luckyDrawList"].empty());
    const Json guide = Json::parse(busi->CallString("getGuideBubblesText"));
    EXPECT_EQ(guide["firstValue"], "300.00") << "what is left to earn before the 300 yuan withdrawal";
    EXPECT_EQ(guide["secondValue"], "300");
}

TEST_F(SimulatedHost, OffersComeAFewFramesAfterEveryThirdMergeAndATakenOneIsCreditedOnce) {
    EXPECT_EQ(busi->CallInt("syntheticCheck"), 1);
    EXPECT_EQ(busi->CallInt("syntheticCheck"), 2);
    EXPECT_EQ(busi->CallInt("syntheticCheck"), 3);
    // Not inside the call, not on the next frame: a few frames later.
    EXPECT_TRUE(Take("redpacket_config").empty());
    Frames(1);
    EXPECT_TRUE(Take("redpacket_config").empty());
    Frames(4);
    const Json offer = TakeOne("redpacket_config")["jsonData"];
    EXPECT_EQ(offer["code"], "0");
    EXPECT_EQ(offer["config"]["realSource"], *busi->GetStaticInt("REWARD_ID_COMBINE"));
    EXPECT_TRUE(offer["config"]["showRedUI"].get<bool>());
    const double value = offer["config"]["value"];
    EXPECT_GT(value, 0);
    EXPECT_EQ(busi->CallInt("syntheticCheck"), 1);  // the count starts again

    EXPECT_DOUBLE_EQ(TakeOffer(offer["config"]), value);
    // The offer's value is a number and the balance is text, so the value is printed with the same
    // two decimals. As the balance began at 0.00, equality also shows that the packet was credited
    // a single time.
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.2f", value);
    EXPECT_EQ(Balance(), expected);
    EXPECT_EQ(busi->CallInt("getDTSUCCCount"), 1);
    // A second claim of the same offer: refused, nothing credited.
    busi->CallVoid("getRedPacketReward", Args{offer["config"]["configId"].get<std::string>(), false});
    Frames(5);
    EXPECT_EQ(TakeOne("redpacket_got")["jsonData"]["code"], "1");
    EXPECT_EQ(Balance(), expected);
}

TEST_F(SimulatedHost, AVideoTakeDoublesAfterTheVideoAndAFailedVideoKeepsTheOffer) {
    const Json offer = CombineOffer();
    const double value = offer["value"];
    // With the rate at 1 the video is certain to fail. The answer is looked for twice: after 31
    // frames, 496 ms in, when nothing may have come, and after 43 more, 1184 ms in, when it must
    // be there.
    control->CallVoid("setVideoFailureRate", Args{std::string("1")});
    busi->CallVoid("getRedPacketReward", Args{offer["configId"].get<std::string>(), true});
    Seconds(0.5);
    EXPECT_TRUE(Take("redpacket_got").empty());  // the video is still playing
    Seconds(0.7);
    // Code "2" is the failed video, as opposed to "1" for a refused claim. The offer stays open
    // after it, so the same configId is claimed again below and pays double: an offer of 0.50
    // would credit 1.00.
    EXPECT_EQ(TakeOne("redpacket_got")["jsonData"]["code"], "2");
    EXPECT_EQ(Balance(), "0.00");
    control->CallVoid("setVideoFailureRate", Args{std::string("0")});
    EXPECT_NEAR(TakeOffer(offer, true), 2 * value, 1e-9);
}

TEST_F(SimulatedHost, RewardedVideosPlayForASecondAndFailAtTheSetRate) {
    const std::string request = R"({"ad_id":"Skill","ad_source":"Skill","ad_type":"reward_video"})";
    ad->CallVoid("showAd", Args{request});
    Frames(5);
    EXPECT_EQ(TakeOne("ad_play")["jsonData"]["ad_id"], "Skill");
    // Together with the five frames above this makes 66 frames, or 1056 ms since the request, just
    // past the second the video plays.
    Seconds(1);
    const Json over = TakeOne("ad_over");
    EXPECT_EQ(over["jsonData"]["ad_type"], "reward_video");
    control->CallVoid("setVideoFailureRate", Args{std::string("1")});
    ad->CallVoid("showAd", Args{request});
    Seconds(1.2);
    EXPECT_EQ(Take("ad_error").size(), 1u);
    ad->CallVoid("showAd", Args{std::string("not json")});  // logged, nothing answered
    Seconds(1.2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SimulatedHost, WithdrawalsFollowTheirRulesLowerTheBalanceAndEnterTheHistory) {
    // Returns the answer to one withdrawal. The filter throws away the toast that comes with a
    // refusal, so the check for 50 yuan below makes the call directly and reads both messages.
    // at(0) throws if no answer came.
    auto withdraw = [&](int id) {
        busi->CallVoid("withdraw", Args{int32_t{id}});
        Frames(5);
        return Take("withdraw").at(0)["jsonData"];
    };
    Json r = withdraw(1);
    EXPECT_EQ(r["code"], "1");
    EXPECT_EQ(r["msg"], "请先绑定微信");
    EXPECT_EQ(busi->CallInt("getFirstWithdraw"), 5) << "the game is told the rule the host keeps";
    busi->CallVoid("wxBind");
    Seconds(0.6);
    EXPECT_EQ(TakeOne("wxbind")["jsonData"]["code"], "0");
    EXPECT_TRUE(busi->CallBool("isWXBind"));
    // The rules are checked in turn: with WeChat bound, the same option is now refused for the
    // missing packets, all five of them.
    EXPECT_EQ(withdraw(1)["msg"], "再领取5个红包即可提现");
    EXPECT_EQ(withdraw(99)["code"], "1");
    for (int i = 0; i < 5; ++i) TakeOffer(CombineOffer());
    // Empties the inbox so that the count of two below covers nothing but the refused withdrawal.
    Take();
    const std::string before = Balance();
    busi->CallVoid("withdraw", Args{int32_t{4}});  // 50 yuan
    Frames(5);
    const auto refused = Take();
    ASSERT_EQ(refused.size(), 2u) << "the answer and the host's own toast";
    EXPECT_EQ(refused[0]["jsonData"]["msg"], "余额不足");
    EXPECT_EQ(refused[1], (Json{{"action", "toast"}, {"jsonData", {{"msg", "余额不足"}}}}));
    EXPECT_EQ(Balance(), before);
    r = withdraw(1);
    EXPECT_EQ(r["code"], "0") << r;
    // Option 1 pays 0.30. The test needs the five packets to add up to at least that, and to less
    // than the 50 yuan refused above.
    EXPECT_NEAR(std::stod(Balance()), std::stod(before) - 0.30, 1e-9);
    EXPECT_EQ(withdraw(1)["msg"], "该额度已用完");
    EXPECT_TRUE(busi->CallBool("hasWithdraw"));

    busi->CallVoid("getNewWithdrawConfig");
    Frames(5);
    const Json config = TakeOne("withdraw_config")["jsonData"];
    ASSERT_EQ(config["code"], "0");
    const Json& items = config["data"]["withdrawConfigs"];
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0]["id"], 1);
    // Option 1 was used up by the withdrawal above, which the list reports as nothing left.
    EXPECT_EQ(items[0]["residue"], 0);
    EXPECT_EQ(items[2]["residue"], -1);
    for (const Json& item : items) EXPECT_NE(item["type"], 3) << "the limited-time option is listed apart";
    // Today's limited-time option, numbered 1000 by the game, needs ten packets today.
    const Json limited = Json::parse(busi->CallString("getLuckyWithdrawList"));
    ASSERT_EQ(limited.size(), 1u);
    EXPECT_EQ(limited[0]["rewardValue"], "1.00");
    // The option expires on the last millisecond of the current UTC day: midnight of the 24th
    // minus 1.
    EXPECT_EQ(limited[0]["expireTimeStamp"], Clock::ToUtcMilliseconds(2026, 12, 24, 0) - 1);
    // Five of the ten packets were taken earlier in this test, so five remain. The loop below
    // supplies them.
    EXPECT_EQ(withdraw(1000)["msg"], "今日再领取5个红包即可提现");
    for (int i = 0; i < 5; ++i) TakeOffer(CombineOffer());
    Take();
    r = withdraw(1000);
    EXPECT_EQ(r["code"], "0") << r;
    EXPECT_EQ(busi->CallString("getLuckyWithdrawList"), "[]") << "once a day";

    busi->CallVoid("getWithdrawRecord", Args{int32_t{0}});
    Frames(5);
    const Json records = TakeOne("withdraw_record")["jsonData"];
    // Several withdrawals were refused along the way, but just the two that succeeded are in the
    // history.
    ASSERT_EQ(records["data"].size(), 2u);
    EXPECT_EQ(records["data"][0]["amount"], "1.00") << "newest first";
    EXPECT_EQ(records["data"][1]["amount"], "0.30");
    EXPECT_EQ(records["data"][1]["status"], 1);

    busi->CallVoid("unBindWX");
    EXPECT_FALSE(busi->CallBool("isWXBind"));
}

TEST_F(SimulatedHost, ATaskAdvancesWithMergesOfItsValueAndIsClaimedOnce) {
    Json task = Json::parse(busi->CallString("getTaskList"));
    EXPECT_EQ(task["taskId"], 1);
    EXPECT_EQ(task["status"], 0);
    const int value = task["extNum"];
    // A merge of half the task's value doesn't count towards it: the number of tasks ready to
    // claim stays 0 and the claim is refused.
    busi->CallVoid("reportTask", Args{int32_t{value / 2}});
    EXPECT_EQ(busi->CallInt("getTaskReceive"), 0);
    busi->CallVoid("getTaskReward", Args{int32_t{1}});
    Frames(5);
    EXPECT_EQ(TakeOne("task_reward")["jsonData"]["code"], "1");
    busi->CallVoid("reportTask", Args{int32_t{value}});
    Frames(5);
    EXPECT_TRUE(TakeOne("task_redot")["jsonData"]["isShow"].get<bool>());
    EXPECT_EQ(busi->CallInt("getTaskReceive"), 1);
    EXPECT_EQ(Json::parse(busi->CallString("getTaskList"))["status"], 2);
    busi->CallVoid("getTaskReward", Args{int32_t{1}});
    Frames(5);
    const Json reward = TakeOne("task_reward")["jsonData"];
    EXPECT_EQ(reward["code"], "0");
    // Nothing else was credited in this test, so the balance equals the reward's text exactly.
    EXPECT_EQ(Balance(), reward["amount"].get<std::string>());
    task = Json::parse(busi->CallString("getTaskList"));
    EXPECT_EQ(task["taskId"], 2);
    EXPECT_EQ(task["status"], 0);
    // Task 2 is current now, so claiming task 1 a second time is refused.
    busi->CallVoid("getTaskReward", Args{int32_t{1}});
    Frames(5);
    EXPECT_EQ(TakeOne("task_reward")["jsonData"]["code"], "1");
}

TEST_F(SimulatedHost, SignInOnceADayAndTheWheelTenTurnsADay) {
    // Joins the targetTag of the calendar's days into one string, a digit per day, so a single
    // comparison covers the whole week: "1000000" means that just the first day is signed.
    auto signedDays = [&] {
        std::string tags;
        const Json calendar = Json::parse(busi->CallString("getSignInConfig"));
        for (const Json& d : calendar["rewardConfList"]) tags += d["targetTag"].dump();
        return tags;
    };
    EXPECT_TRUE(busi->CallBool("canToadySign"));
    EXPECT_EQ(signedDays(), "0000000");
    EXPECT_EQ(busi->CallInt("getCashDayCount"), 7);
    busi->CallVoid("startSignIn");
    Frames(5);
    const Json signedIn = TakeOne("sign_in_reward")["jsonData"];
    EXPECT_EQ(signedIn["code"], "0");
    EXPECT_EQ(Balance(), signedIn["amount"].get<std::string>()) << "the day's amount is paid";
    EXPECT_FALSE(busi->CallBool("canToadySign"));
    EXPECT_EQ(Json::parse(busi->CallString("getSignInConfig"))["allDays"], 1);
    EXPECT_EQ(signedDays(), "1000000");
    EXPECT_EQ(busi->CallInt("getCashDayCount"), 6);
    busi->CallVoid("startSignIn");
    Frames(5);
    // Read without a filter, as both the refusal and its toast are checked, in that order.
    const auto refused = Take();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0]["jsonData"]["code"], "1");
    EXPECT_EQ(refused[1], (Json{{"action", "toast"}, {"jsonData", {{"msg", "今天已经签到过了"}}}}));

    // Every turn wins cash, and its type names the slot the game stops on: slot type - 1.
    const Json slots = Json::parse(busi->CallString("getRotaryTableConfig"))["luckyDrawList"];
    EXPECT_EQ(busi->CallInt("getCanLuckyCount"), 10);
    double paid = std::stod(Balance());
    // All ten turns are started before a frame runs, so their answers are collected together. Each
    // prize is added to `paid`, which began at the balance after the sign-in.
    for (int i = 0; i < 10; ++i) busi->CallVoid("startRotaryTableLucky");
    Frames(5);
    for (const Json& m : Take("rotary_table_reward")) {
        EXPECT_EQ(m["jsonData"]["code"], "0");
        const int type = m["jsonData"]["rewardType"];
        ASSERT_TRUE(type >= 1 && type <= 6) << m;
        EXPECT_EQ(slots[type - 1]["rewardType"], type);
        paid += std::stod(m["jsonData"]["rewardValue"].get<std::string>());
    }
    // Compared with a tolerance, because `paid` is a sum of doubles parsed from decimal text.
    EXPECT_NEAR(std::stod(Balance()), paid, 1e-6);
    EXPECT_EQ(busi->CallInt("getCanLuckyCount"), 0);
    busi->CallVoid("startRotaryTableLucky");
    Frames(5);
    EXPECT_EQ(TakeOne("rotary_table_reward")["jsonData"]["code"], "1");

    // Only the wall clock jumps, which shows that the daily limits follow its date and not the
    // time played.
    wall += 24LL * 3600 * 1000;  // the next day
    Frames(1);
    EXPECT_TRUE(busi->CallBool("canToadySign"));
    EXPECT_EQ(busi->CallInt("getCanLuckyCount"), 10);
}

TEST_F(SimulatedHost, FinalRewardTicketsAreDrawnOnceAndExpire) {
    EXPECT_FALSE(busi->CallBool("getCanLucky"));
    busi->CallVoid("report2048");
    Frames(5);
    EXPECT_EQ(Take("synthetic_count").size(), 1u);
    EXPECT_TRUE(busi->CallBool("getCanLucky"));
    // The ticket is handed out as decimal text but drawn by its 64-bit number, hence the stoll.
    const std::string ticket = busi->CallString("getLuckyData");
    ASSERT_FALSE(ticket.empty());
    busi->CallVoid("luckDraw", Args{int64_t{std::stoll(ticket)}});
    Frames(5);
    EXPECT_EQ(TakeOne("lucky_result")["jsonData"]["code"], "0");
    busi->CallVoid("luckDraw", Args{int64_t{std::stoll(ticket)}});
    Frames(5);
    EXPECT_EQ(TakeOne("lucky_result")["jsonData"]["code"], "1");

    busi->CallVoid("onScore", Args{int32_t{150}});  // 100 points make a ticket
    Frames(5);
    EXPECT_EQ(Take("lucky_withdrawal_score").size(), 1u);
    // 150 points pay for one ticket at 100 and leave 50 towards the next.
    EXPECT_EQ(busi->CallInt("getScore"), 50);
    const std::string second = busi->CallString("getLuckyData");
    ASSERT_FALSE(second.empty());
    // Eleven minutes are 660,000 ms against a lifetime of 600,000. Afterwards the ticket is no
    // longer offered, and drawing it by its remembered number is refused like a used one.
    wall += 11 * 60 * 1000;  // past its ten minutes
    Frames(1);
    EXPECT_EQ(busi->CallString("getLuckyData"), "");
    EXPECT_FALSE(busi->CallBool("getCanLucky"));
    busi->CallVoid("luckDraw", Args{int64_t{std::stoll(second)}});
    Frames(5);
    EXPECT_EQ(TakeOne("lucky_result")["jsonData"]["code"], "1");
}

TEST_F(SimulatedHost, TheNewPlayerPacketTheTargetOfferAndTheFloatOffer) {
    Balance();  // the game's first read of the balance
    // This is 103 frames, or 1648 ms on the host's clock, by which time the new-player packet must
    // have arrived.
    Seconds(1.7);
    Json offer = TakeOne("redpacket_config")["jsonData"]["config"];
    EXPECT_EQ(offer["realSource"], *busi->GetStaticInt("REWARD_ID_NEW"));
    sdk->CallVoid("onEvent", Args{std::string("target_finish"), std::string(R"({"value":"5"})")});
    Frames(5);
    EXPECT_EQ(TakeOne("redpacket_config")["jsonData"]["config"]["realSource"], *busi->GetStaticInt("REWARD_ID_TARGET"));
    busi->CallVoid("getRedPacketRewardConfig", Args{int32_t{*busi->GetStaticInt("REWARD_ID_FLOAT")}});
    Frames(5);
    EXPECT_EQ(TakeOne("redpacket_config")["jsonData"]["config"]["realSource"], *busi->GetStaticInt("REWARD_ID_FLOAT"));
    // A source number the host doesn't know still gets an answer, with code "1" and no offer to
    // take.
    busi->CallVoid("getRedPacketRewardConfig", Args{int32_t{4242}});
    Frames(5);
    EXPECT_EQ(TakeOne("redpacket_config")["jsonData"]["code"], "1");
    // Taken, the new-player packet is not offered again after a restart.
    TakeOffer(offer);
    control->CallVoid("restart");
    Balance();
    // At 1936 ms this wait is longer than the one that brought the packet the first time, so an
    // empty inbox means it was not offered.
    Seconds(2);
    EXPECT_TRUE(Take("redpacket_config").empty());
}

TEST_F(SimulatedHost, TheStateSurvivesARestartAndADamagedFileIsSetAside) {
    TakeOffer(CombineOffer());
    const std::string balance = Balance();
    // With a balance of 0.00 the comparison after the restart would pass even if nothing had been
    // saved.
    ASSERT_NE(balance, "0.00");
    const auto file = DataDir() / "host-sim.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(DataDir() / "host-sim.json.tmp"));
    // Unlike SetUp, this restarts with the files left in place, so the balance and the count of
    // taken packets must come from disk.
    control->CallVoid("restart");
    EXPECT_EQ(Balance(), balance);
    EXPECT_EQ(busi->CallInt("getDTSUCCCount"), 1);

    // Leaves JSON cut off in the middle. The temporary stream is closed at the end of the
    // statement, so the text is on disk before the host restarts. The host must then start from
    // zero and keep the bad file under another name.
    std::ofstream(file, std::ios::trunc) << "{\"cents\": 12";
    control->CallVoid("restart");
    EXPECT_EQ(Balance(), "0.00");
    int setAside = 0;
    for (const auto& e : std::filesystem::directory_iterator(DataDir()))
        if (e.path().filename().string().rfind("host-sim.json.bad-", 0) == 0) ++setAside;
    // SetUp emptied the directory, so the one file found with this prefix comes from the restart
    // above.
    EXPECT_EQ(setAside, 1);
}

}  // namespace
}  // namespace Engine
