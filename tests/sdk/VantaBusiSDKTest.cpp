/*
 * Checks the static VantaBusiSDK calls against the three things that can stand behind them: no
 * wrapper, the Android wrapper over a fake Java bridge, and the stub with its built-in answers. A
 * call goes through VantaBusiSDK to the wrapper set by SetWrapperForTesting and, in the Android
 * case, on to a FakeJavaClass whose records the tests read. The default answers differ between
 * these setups, so each has its own expectations. The chosen wrapper is static state, which is why
 * the fixtures clear it in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <unistd.h>

#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/platform/SystemBrowser.h"
#include "sdk/FakeJavaBridge.h"
#include "sdk/VantaBusiSDK.h"
#include "sdk/VantaBusiSDKAndroid.h"
#include "sdk/VantaBusiSDKStub.h"
#include "sdk/VantaSDK.h"
#include "sdk/VantaSDKAndroid.h"
#include "sdk/ZorvSDKObject.h"
#include "sdk/records/RotaryTableConfigVO.h"
#include "sdk/records/SigninData.h"

namespace Game {
namespace {

using Testing::FakeJavaBridge;
using Testing::FakeJavaClass;

// Base of the fixtures here. It clears the wrapper after a test so that the next one does not
// inherit it; a derived fixture that overrides TearDown has to call this one.
class VantaBusiSDKTest : public testing::Test {
protected:
    void TearDown() override { VantaBusiSDK::ClearWrapperForTesting(); }
};

TEST_F(VantaBusiSDKTest, WithoutAWrapperEveryQueryAnswersItsDefault) {
    // Setting nullptr means having no wrapper at all. That differs from ClearWrapperForTesting,
    // after which StubFlowTest gets answers from the build's own wrapper.
    VantaBusiSDK::SetWrapperForTesting(nullptr);
    EXPECT_FALSE(VantaBusiSDK::IsBusinessOpen());
    // Defaults are not uniformly zero or false: this one is 1, CanTodaySign is true,
    // GetFirstWithdraw is 3, and GetBallScore hands back the 7 it was given.
    EXPECT_EQ(VantaBusiSDK::ReportSynthetic(), 1);
    EXPECT_TRUE(VantaBusiSDK::CanTodaySign());
    EXPECT_EQ(VantaBusiSDK::GetBallScore(7), 7);
    EXPECT_EQ(VantaBusiSDK::GetFirstWithdraw(), 3);
    EXPECT_FALSE(VantaBusiSDK::GetGuideText().has_value());
    EXPECT_FALSE(VantaBusiSDK::GetFruitTipText().has_value());
    EXPECT_FALSE(VantaBusiSDK::GetLuckyDrawData().has_value());
    EXPECT_FALSE(VantaBusiSDK::GetLuckyWithdrawList().has_value());
    EXPECT_EQ(VantaBusiSDK::GetTaskList(), "");
    EXPECT_EQ(VantaBusiSDK::GetUserMoney(), 0.0f);
    EXPECT_EQ(VantaBusiSDK::GetCashDayCount(), 0);
    VantaBusiSDK::Init();  // logs through the switched-off SDK log only
}

TEST_F(VantaBusiSDKTest, AndroidWrapperWithoutTheHostClassAnswersDefaultsAndNeverCalls) {
    // The desktop bridge finds no host class.
    VantaBusiSDKAndroid android;
    android.Install();
    EXPECT_FALSE(android.Installed());
    VantaBusiSDK::SetWrapperForTesting(&android);
    EXPECT_EQ(VantaBusiSDK::ReportSynthetic(), 1);
    // Here the defaults come from the Android wrapper and differ from those without a wrapper: 10
    // cash days instead of 0, and a ball score of 1 instead of the argument.
    EXPECT_EQ(VantaBusiSDK::GetCashDayCount(), 10);
    EXPECT_EQ(VantaBusiSDK::GetBallScore(7), 1);
    EXPECT_FALSE(VantaBusiSDK::IsBusinessOpen());
    EXPECT_EQ(VantaBusiSDK::GetTaskList(), "");
    EXPECT_EQ(VantaBusiSDK::GetStaticInt("REWARD_ID_FLOAT"), 0);
    EXPECT_EQ(VantaBusiSDK::GetFloatRewardCD(), 0);
    EXPECT_FALSE(VantaBusiSDK::GetCanLucky());
    VantaBusiSDK::GetRedPacketReward("id", true);  // no call, no crash

    VantaSDKAndroid general;
    general.Install();
    // The general wrapper reports the absent class through IsSdkInstalled and still answers its
    // queries, with 0 and empty text.
    EXPECT_FALSE(general.IsSdkInstalled());
    EXPECT_EQ(general.GetCurrentTime(), 0);
    EXPECT_EQ(general.GetUserInfo(), "");
    general.TraceEvent("start", "{}");
}

// Runs VantaBusiSDK over the Android wrapper and a fake host class. The bridge member installs
// itself when the fixture is built, so it is in place before SetUp runs. Answers that a test
// stores in host are seen by the next call, because the wrapper talks to the same object.
class AndroidWrapperTest : public VantaBusiSDKTest {
protected:
    void SetUp() override {
        // The class must be added before Install, which looks it up; with no class to find,
        // Installed would stay false.
        host = bridge.Add(VantaBusiSDKAndroid::JAVA_CLASSS_NAME);
        android.Install();
        ASSERT_TRUE(android.Installed());
        VantaBusiSDK::SetWrapperForTesting(&android);
    }
    FakeJavaBridge bridge;
    std::shared_ptr<FakeJavaClass> host;
    VantaBusiSDKAndroid android;
};

TEST_F(AndroidWrapperTest, InstallLooksTheClassUpOnce) {
    android.Install();
    // SetUp has already installed the wrapper once, so a single entry shows that the second
    // Install reused the class it had.
    EXPECT_EQ(bridge.lookups, std::vector<std::string>{VantaBusiSDKAndroid::JAVA_CLASSS_NAME});
}

TEST_F(AndroidWrapperTest, RedPacketConfigWithoutAPositiveSourceMakesNoHostCall) {
    VantaBusiSDK::GetRedPacketConfig(0);
    VantaBusiSDK::GetRedPacketConfig(-1);
    // This call goes past VantaBusiSDK, so the wrapper has to refuse 0 by itself.
    android.GetRedPacketConfig(0);
    EXPECT_TRUE(host->calls.empty());
    VantaBusiSDK::GetRedPacketConfig(5);
    const auto calls = host->CallsOf("getRedPacketRewardConfig");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, std::vector<Engine::JavaValue>{int32_t{5}});
}

TEST_F(AndroidWrapperTest, CoolDownsKeepTheLow32Bits) {
    // 2^32 + 1 has low 32 bits of 1. 2^32 - 1 has all 32 low bits set, which reads as -1 in a
    // signed int. 45 fits and passes unchanged.
    host->answers["getFloatRewardCD"] = int64_t{(int64_t{1} << 32) + 1};
    host->answers["getCDRewardCD"] = int64_t{45};
    host->answers["getCrabRewardCD"] = int64_t{(int64_t{1} << 32) - 1};
    EXPECT_EQ(VantaBusiSDK::GetFloatRewardCD(), 1);
    EXPECT_EQ(VantaBusiSDK::GetCDRewardCD(), 45);
    EXPECT_EQ(VantaBusiSDK::GetCrabRewardCD(), -1);
    // The host method is called as returning a Long, and the narrowing happens afterwards on this
    // side.
    EXPECT_EQ(host->CallsOf("getFloatRewardCD")[0].result, Engine::JavaType::Long);
}

TEST_F(AndroidWrapperTest, AFailedHostCallAnswersWhatAMissingHostDoes) {
    // The fake host answers nothing: as a Java exception or a missing method leaves the bridge.
    EXPECT_EQ(VantaBusiSDK::ReportSynthetic(), 1);
    EXPECT_EQ(VantaBusiSDK::GetCashDayCount(), 10);
    EXPECT_EQ(VantaBusiSDK::GetBallScore(7), 1);
    EXPECT_EQ(VantaBusiSDK::GetPropsTime(), 0);
    // The default for ReportSynthetic is 1, so a stored 0 shows that the wrapper tells an answer
    // of 0 from no answer. Likewise 16 can be neither the argument 3 nor the default 1.
    host->answers["syntheticCheck"] = int32_t{0};
    host->answers["getBallScore"] = int32_t{16};
    EXPECT_EQ(VantaBusiSDK::ReportSynthetic(), 0) << "a real answer of 0 stands";
    EXPECT_EQ(VantaBusiSDK::GetBallScore(3), 16);
}

TEST_F(AndroidWrapperTest, TaskRedotIsTrueOnlyForAPositiveCount) {
    // The host sends a count rather than a flag. A plain nonzero test would turn -3 into true, so
    // the comparison must be greater than zero.
    for (auto [count, expected] : {std::pair{0, false}, {-3, false}, {1, true}}) {
        host->answers["getTaskReceive"] = int32_t{count};
        EXPECT_EQ(VantaBusiSDK::HasTaskRedot(), expected) << count;
    }
}

TEST_F(AndroidWrapperTest, MoneyStringParsesOrGivesZero) {
    // The whole text has to be a number: "12.5x" gives 0, not the 12.5 at its start.
    for (auto [text, expected] : {std::pair{"12.5", 12.5f}, {"", 0.0f}, {"abc", 0.0f}, {"12.5x", 0.0f}, {"100.35", 100.35f}}) {
        host->answers["getUserAmount"] = std::string(text);
        EXPECT_FLOAT_EQ(VantaBusiSDK::GetUserMoney(), expected) << text;
        // The string form is the host's text unchanged, even where it does not parse as a number.
        EXPECT_EQ(VantaBusiSDK::GetUserMoneyString(), text);
    }
}

TEST_F(AndroidWrapperTest, IrregularOperationsCallTheirHostNames) {
    // Pairs an operation with the one host call it must produce. The operation is a plain function
    // pointer, so the lambdas in the table cannot capture anything.
    struct Row {
        void (*call)();
        const char* method;
        std::vector<Engine::JavaValue> args;
    };
    // The host finds methods by name, so spellings such as canToadySign and getDTSUCCCount must be
    // sent letter for letter. No answers are stored, so these operations return their defaults and
    // only the recorded call matters. The long stamp passed to LuckyDraw must arrive as int64_t,
    // while the other numbers go as int32_t.
    const Row rows[] = {
        {[] { VantaBusiSDK::IsBusinessOpen(); }, "isBusiOpen", {}},
        {[] { VantaBusiSDK::IsInterstitialEnabled(); }, "isProcessIns", {}},
        {[] { VantaBusiSDK::GetWithdrawConfig(); }, "getNewWithdrawConfig", {}},
        {[] { VantaBusiSDK::GetWithdraw(3); }, "withdraw", {int32_t{3}}},
        {[] { VantaBusiSDK::WXBind(); }, "wxBind", {}},
        {[] { VantaBusiSDK::WXUnbind(); }, "unBindWX", {}},
        {[] { VantaBusiSDK::ReportSynthetic(); }, "syntheticCheck", {}},
        {[] { VantaBusiSDK::GetLuckyDrawConfig(); }, "getLuckDrawConfig", {}},
        {[] { VantaBusiSDK::LuckyDraw(1642513444000); }, "luckDraw", {int64_t{1642513444000}}},
        {[] { VantaBusiSDK::GetLuckyDrawData(); }, "getLuckyData", {}},
        {[] { VantaBusiSDK::GetGuideText(); }, "getGuideBubblesText", {}},
        {[] { VantaBusiSDK::GetTotalWatermelon(); }, "getWatermelon", {}},
        {[] { VantaBusiSDK::GetTotalRedpacketCount(); }, "getDTSUCCCount", {}},
        {[] { VantaBusiSDK::GetDailyRedPacketCount(); }, "getDailyDTSUCCCount", {}},
        {[] { VantaBusiSDK::GetWithdrawHintEnabled(); }, "hasWDGuide", {}},
        {[] { VantaBusiSDK::GetRedpacketRateEnabled(); }, "withdrawPop", {}},
        {[] { VantaBusiSDK::GetClickRewardCount(); }, "clickReward", {}},
        {[] { VantaBusiSDK::CanRotaryLuckyCount(); }, "getCanLuckyCount", {}},
        {[] { VantaBusiSDK::CanTodaySign(); }, "canToadySign", {}},
        {[] { VantaBusiSDK::HasFinalRewardRedot(); }, "getCanLucky", {}},
        {[] { VantaBusiSDK::GetRedPacketReward("abc", true); }, "getRedPacketReward", {std::string("abc"), true}},
        {[] { VantaBusiSDK::GetWithdrawRecord(0); }, "getWithdrawRecord", {int32_t{0}}},
        {[] { VantaBusiSDK::GetBallScore(4); }, "getBallScore", {int32_t{4}}},
        {[] { VantaBusiSDK::OnScore(77); }, "onScore", {int32_t{77}}},
        {[] { VantaBusiSDK::ReportTask(16); }, "reportTask", {int32_t{16}}},
        {[] { VantaBusiSDK::GetTaskReward(2); }, "getTaskReward", {int32_t{2}}},
        {[] { VantaBusiSDK::Report2048(); }, "report2048", {}},
        {[] { VantaBusiSDK::GetFirstWithdrawPrice(); }, "getFirstWithdrawPrice", {}},
        {[] { VantaBusiSDK::HasFloating(); }, "hasFloating", {}},
        {[] { VantaBusiSDK::IsFloatRedPack(); }, "isFloatRedPack", {}},
    };
    for (const Row& row : rows) {
        // Starting each row from an empty record makes the size check mean exactly one host call
        // for that operation.
        host->calls.clear();
        row.call();
        // The assertion also guards the lines below, which read the first element.
        ASSERT_EQ(host->calls.size(), 1u) << row.method;
        EXPECT_EQ(host->calls[0].method, row.method);
        EXPECT_EQ(host->calls[0].args, row.args) << row.method;
    }
}

TEST_F(AndroidWrapperTest, StaticFieldsAreReadByName) {
    host->staticInts["REWARD_ID_FLOAT"] = 1004;
    host->staticStrings["CHANNEL"] = "store";
    EXPECT_EQ(VantaBusiSDK::GetStaticInt("REWARD_ID_FLOAT"), 1004);
    // An unknown field gives 0, the same value a real field holding 0 would give.
    EXPECT_EQ(VantaBusiSDK::GetStaticInt("MISSING"), 0);
    EXPECT_EQ(VantaBusiSDK::GetStaticString("CHANNEL"), "store");
    // Fields are read through the getters of the class, so no method call may be recorded.
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(AndroidWrapperTest, LuckyWithdrawListEmptyGivesNoListAndBadTextIsLogged) {
    host->answers["getLuckyWithdrawList"] = std::string("");
    EXPECT_FALSE(VantaBusiSDK::GetLuckyWithdrawList().has_value());
    // Capturing starts after the empty answer, so the error checked below can only come from the
    // cut-off "[{".
    Engine::LogCapture log;
    host->answers["getLuckyWithdrawList"] = std::string("[{");
    EXPECT_FALSE(VantaBusiSDK::GetLuckyWithdrawList().has_value());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "JsonParser"));
}

// ---- the stub

class StubTest : public VantaBusiSDKTest {
protected:
    // Only the wrapper is set here; the stub's own static settings are left to the tests that need
    // them.
    void SetUp() override { VantaBusiSDK::SetWrapperForTesting(&stub); }
    void TearDown() override {
        // The simulated config is static and the launcher is set through a static call, so both
        // would carry over into later tests. A launcher set by a test also refers to that test's
        // local variables, which are gone by the time this runs.
        VantaBusiSDKStub::simTaskConfig.reset();
        Engine::SystemBrowser::SetLauncher(nullptr);
        VantaBusiSDKTest::TearDown();
    }
    VantaBusiSDKStub stub;
};

TEST_F(StubTest, CannedAnswers) {
    EXPECT_TRUE(VantaBusiSDK::IsBusinessOpen());
    EXPECT_FLOAT_EQ(VantaBusiSDK::GetUserMoney(), 100.35f);
    EXPECT_EQ(VantaBusiSDK::GetStaticInt("REWARD_ID_FLOAT"), 0);
    EXPECT_EQ(VantaBusiSDK::GetBallScore(4), 5);
    EXPECT_EQ(VantaBusiSDK::GetWithdrawSecondLimit(), 80);
    EXPECT_EQ(VantaBusiSDK::GetPropsTime(), 8);
    EXPECT_EQ(VantaBusiSDK::GetFloatingTime(), 20);
    EXPECT_EQ(VantaBusiSDK::GetFirstWithdrawPrice(), "0.3");
    EXPECT_EQ(VantaBusiSDK::GetFloatRewardCD(), 0);  // not simulated: Vendor falls back to its default
    ASSERT_TRUE(VantaBusiSDK::GetLuckyWithdrawList());
    EXPECT_EQ(VantaBusiSDK::GetLuckyWithdrawList()->size(), 2u);
    // The built-in texts go through the real record parsers, so a slip in one of the stub's
    // literals fails here.
    EXPECT_TRUE(GUIInfoData::Parse(VantaBusiSDK::GetGuideText()).has_value());
    EXPECT_TRUE(RotaryTableConfigVO::Parse(VantaBusiSDK::GetRotaryTableConfig()).has_value());
    const auto signIn = SigninData::Parse(VantaBusiSDK::GetSignInConfig());
    ASSERT_TRUE(signIn && signIn->rewardConfList);
    EXPECT_EQ(signIn->rewardConfList->size(), 11u);
}

TEST_F(StubTest, SwitchesAnswerTheDebugFlags) {
    // The flag is static and may hold either value on entry, so the test sets it both ways before
    // reading it.
    VantaBusiSDKStub::TaskSwitch(false);
    EXPECT_FALSE(VantaBusiSDK::GetOpenTask());
    VantaBusiSDKStub::TaskSwitch(true);
    EXPECT_TRUE(VantaBusiSDK::GetOpenTask());
    EXPECT_TRUE(VantaBusiSDK::GetWithdrawGuide());
    EXPECT_TRUE(VantaBusiSDK::GetFloating());
}

TEST_F(StubTest, TaskListUsesTheSimulatedConfigUnlessEmptyOrTemplated) {
    EXPECT_EQ(VantaBusiSDK::GetTaskList(), VantaBusiSDKStub::JSON_POP_TASK_CONFIG);
    // The $id placeholder has not been filled in, so the stub passes over this text and answers
    // with its built-in list, as it does when no config is set.
    VantaBusiSDKStub::simTaskConfig = R"({"taskId":$id})";
    EXPECT_EQ(VantaBusiSDK::GetTaskList(), VantaBusiSDKStub::JSON_POP_TASK_CONFIG);
    VantaBusiSDKStub::simTaskConfig = R"({"taskId":7})";
    EXPECT_EQ(VantaBusiSDK::GetTaskList(), R"({"taskId":7})");
}

TEST_F(StubTest, RotaryCountRunsDownToZeroAndStaysThere) {
    EXPECT_EQ(VantaBusiSDK::CanRotaryLuckyCount(), 10);
    // Eleven draws against a count of 10: the last one finds nothing left and must leave the count
    // at 0, not -1.
    for (int i = 0; i < 11; ++i) VantaBusiSDK::StartRotaryTableLucky();
    EXPECT_EQ(VantaBusiSDK::CanRotaryLuckyCount(), 0);
    VantaBusiSDK::StartRotaryTableLucky();
    VantaBusiSDK::StartRotaryTableLucky();
    EXPECT_EQ(VantaBusiSDK::CanRotaryLuckyCount(), 0);
}

TEST_F(StubTest, LuckyDataIsUpToThreeFutureStamps) {
    // A fixed seed makes the twenty rounds repeatable.
    Engine::Random::Global().Seed(42);
    for (int i = 0; i < 20; ++i) {
        const std::string text = *VantaBusiSDK::GetLuckyDrawData();
        // An empty answer is allowed and means no stamps; there is nothing to parse, and stoll
        // would throw on it.
        if (text.empty()) continue;
        // The clock is read after the stub has answered, so a stamp made 60 seconds ahead may by
        // now be slightly closer. The lower bound of 59 seconds leaves room for that, while the
        // upper bound needs no slack because a later reading only raises it.
        const int64_t now = Engine::Clock::UtcMilliseconds();
        size_t pieces = 1;
        // Pieces are commas plus one, so two commas make three stamps.
        for (char c : text) pieces += c == ',';
        EXPECT_LE(pieces, 3u);
        // With a single stamp there is no comma; find then returns npos and substr takes the whole
        // text.
        const int64_t first = std::stoll(text.substr(0, text.find(',')));
        EXPECT_GE(first, now + 59'000);
        EXPECT_LE(first, now + 600'000);
    }
}

TEST_F(StubTest, SimulatedMessagesReachTheCallbackObject) {
    Engine::Runtime runtime;
    // The node has to carry this name to receive the stub's messages. The next test creates no
    // such node, and its message is dropped.
    Engine::Node* node = Engine::Node::Create(ZorvSDKObject::CALLBACK_OBJECT_NAME);
    auto* receiver = node->AddComponent<ZorvSDKObject>();
    std::vector<std::string> received;
    receiver->OnSDKCallback = [&](const std::string& json) { received.push_back(json); };

    VantaBusiSDK::GetRedPacketReward("id", false);
    VantaBusiSDK::Report2048();
    // This has to be set before the claim, because the message is built during GetTaskReward.
    VantaBusiSDKStub::simTaskAmount = 1.5f;
    VantaBusiSDK::GetTaskReward(1);
    // Delivery is immediate: all three messages have arrived without a frame being run.
    ASSERT_EQ(received.size(), 3u);
    const auto got = JsonParser::ToObject(received[0]);
    ASSERT_TRUE(got);
    EXPECT_EQ((*got)["action"], "redpacket_got");
    EXPECT_EQ((*got)["jsonData"]["amount"], 1.5);
    EXPECT_EQ((*got)["jsonData"]["realSource"], 2);
    EXPECT_EQ((*got)["jsonData"]["huanChongStatus"], false);
    EXPECT_EQ(received[1], VantaBusiSDKStub::JSON_SYNTHETIC_COUNT);
    const auto task = JsonParser::ToObject(received[2]);
    ASSERT_TRUE(task);
    // A task amount travels as text with two decimals, so 1.5 becomes "1.50", while the red packet
    // amount above is a plain number.
    EXPECT_EQ((*task)["jsonData"]["amount"], "1.50");
}

TEST_F(StubTest, SimulatedMessageWithoutTheCallbackObjectIsDropped) {
    Engine::Runtime runtime;
    Engine::LogCapture log;
    // With nobody to receive it, the message must end in a warning and not stop the caller.
    VantaBusiSDK::Report2048();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "ZorvSdkCallback"));
}

TEST_F(StubTest, LegalPagesOpenInTheBrowserFromTheHostSetting) {
    // The process id keeps test processes that run at the same time from sharing a settings file.
    const auto file = std::filesystem::temp_directory_path() / ("h9-legal-" + std::to_string(::getpid()) + ".json");
    Engine::Settings::OpenInstance(file);
    std::vector<std::string> opened;
    // The launcher takes the place of the real browser: it records each address and reports
    // success.
    Engine::SystemBrowser::SetLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    VantaBusiSDK::OpenPrivacy();
    VantaBusiSDK::OpenUserService();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::string(VantaSDK::K_DEFAULT_LEGAL_HOST) + "/plumory/privacy.html");
    EXPECT_EQ(opened[1], std::string(VantaSDK::K_DEFAULT_LEGAL_HOST) + "/plumory/service.html");

    // The setting is read on each call, so the change takes effect at once. Its trailing slash
    // must not be doubled, and the result has a single slash before plumory.
    Engine::Settings::Instance().SetString(VantaSDK::K_LEGAL_HOST_SETTING, "https://pages.example.org/");
    VantaBusiSDK::OpenPrivacy();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2], "https://pages.example.org/plumory/privacy.html");

    // A host setting that is not a plain web origin opens nothing.
    Engine::LogCapture log;
    // The entries fail for different reasons: two do not use a web scheme, one carries a path and
    // a query, and one has a space in its host.
    for (const char* bad : {"file:///etc", "javascript:alert(1)", "https://x.example/a?b=", "https://a b", ""}) {
        Engine::Settings::Instance().SetString(VantaSDK::K_LEGAL_HOST_SETTING, bad);
        VantaBusiSDK::OpenUserService();
    }
    // The count is still the three pages opened before the loop.
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Legal pages"));
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace Game
