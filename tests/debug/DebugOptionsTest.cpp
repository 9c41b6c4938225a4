// The game's debug options: every member as the console lists it, the injected offer going
// through Vendor's business switch, and the stub wrapper's switches as Vendor then answers them.

#include <gtest/gtest.h>

#include "debug/DebugOptions.h"
#include "engine/core/Debug.h"
#include "engine/core/Log.h"
#include "engine/debug/DebugOptionRegistry.h"
#include "sdk/VantaBusiSDK.h"
#include "sdk/VantaBusiSDKStub.h"
#include "sdk/VendorFixture.h"

#if defined(PLUMORY_DEBUG_BUILD)

using Engine::DebugOption;
using Engine::DebugOptionRegistry;
using Game::DebugOptions;
using Kind = DebugOption::Kind;

// The order of the rows matters, because members are compared by position with the order in which
// RegisterMembers adds them.
TEST(DebugOptions, RegistersEveryMemberWithItsCategoryNameRangeAndStep) {
    struct Row {
        const char* name;
        Kind kind;
        const char* category;
        const char* displayName;
        double min, max, step;
    } rows[] = {
        {"DebugGameWin", Kind::Button, "游戏调试", "立即胜利", 0, 0, 0},
        {"DebugGameLose", Kind::Button, "游戏调试", "立即失败", 0, 0, 0},
        {"DebugReport2048", Kind::Button, "游戏调试", "上报2048", 0, 0, 0},
        {"DebugBallValue", Kind::Int, "游戏调试", "上报2048", 2, 1024, 2},
        {"DebugChangeBallValue", Kind::Button, "游戏调试", "更新当前的球球", 0, 0, 0},
        {"ResetAllPhysicParams", Kind::Button, "参数设置", "重置物理参数", 0, 0, 0},
        {"GroundFriction", Kind::Float, "参数设置", "地面摩擦力(越大越难滑动)", 0, 1, 0},
        {"GroundBounce", Kind::Float, "参数设置", "地面弹力(越大越容易弹起)", 0, 1, 0},
        {"BallFriction", Kind::Float, "参数设置", "球体摩擦力(越大越难滑动)", 0, 1, 0},
        {"BallBounce", Kind::Float, "参数设置", "球体弹力(越大越容易弹起)", 0, 1, 0},
        {"GravityScale", Kind::Float, "参数设置", "重力倍数(越大下落越快)", 1, 10, 0},
        {"DebugSendRedpacketData", Kind::Button, "模拟红包", "发送红包数据", 0, 0, 0},
        {"DebugGuideSwitchOn", Kind::Button, "AB测试开关", "引导 ON", 0, 0, 0},
        {"DebugGuideSwitchOff", Kind::Button, "AB测试开关", "引导 OFF", 0, 0, 0},
        {"DebugFloatAdSwitchOn", Kind::Button, "AB测试开关", "浮层广告 ON", 0, 0, 0},
        {"DebugFloatAdSwitchOff", Kind::Button, "AB测试开关", "浮层广告 OFF", 0, 0, 0},
        {"DebugTaskSwitchOn", Kind::Button, "AB测试开关", "任务 ON", 0, 0, 0},
        {"DebugTaskSwitchOff", Kind::Button, "AB测试开关", "任务 OFF", 0, 0, 0},
    };
    DebugOptionRegistry registry;
    DebugOptions options;
    options.RegisterMembers(registry);
    // An assertion rather than an expectation, since the loop below indexes Members() by row and
    // would run past the end of a shorter list.
    ASSERT_EQ(registry.Members().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const DebugOption& m = registry.Members()[i];
        const Row& row = rows[i];
        EXPECT_EQ(m.name, row.name);
        EXPECT_EQ(m.kind, row.kind) << row.name;
        EXPECT_EQ(m.category, row.category) << row.name;
        EXPECT_EQ(m.displayName, row.displayName) << row.name;
        // Range and step mean something only for numbers, so the zeros in the button rows merely
        // fill the columns and are not compared.
        if (m.IsNumber()) {
            EXPECT_EQ(m.min, row.min) << row.name;
            EXPECT_EQ(m.max, row.max) << row.name;
            EXPECT_EQ(m.step, row.step) << row.name;
        }
    }
    // Categories come in the order of their first member and without repeats, so 18 members give
    // four entries. The constants must also equal the literal texts in the rows.
    EXPECT_EQ(registry.Categories(), (std::vector<std::string>{DebugOptions::K_CAT_DEBUG, DebugOptions::K_CAT_PARAMS,
                                                               DebugOptions::K_CAT_SIM_REDPACKET, DebugOptions::K_CAT_SWITCH}));
    EXPECT_EQ(registry.Find("DebugBallValue")->get(), 2) << "2 after every start";
}

TEST(DebugOptions, StartupRegistersOnceAndTheChangeEventsBothFire) {
    // The registry behind OnStartup is shared by the process. A second call must keep the same
    // options object and add no members, or the console would list each option twice.
    DebugOptions::OnStartup();
    DebugOptions* current = DebugOptions::Current();
    ASSERT_NE(current, nullptr);
    const size_t count = DebugOptionRegistry::Instance().Members().size();
    DebugOptions::OnStartup();
    EXPECT_EQ(DebugOptions::Current(), current);
    EXPECT_EQ(DebugOptionRegistry::Instance().Members().size(), count);

    // A separate object, so its handlers cannot be reached by the instance that startup made.
    DebugOptions options;
    std::vector<std::string> seen;
    options.AddPropertyChanged(DebugOptions::TypedHandler(
        [&](DebugOptions& sender, const std::string& name) { seen.push_back((&sender == &options ? "typed " : "?? ") + name); }));
    options.AddPropertyChanged(DebugOptions::Handler([&](const std::string& name) { seen.push_back("plain " + name); }));
    options.DebugBallValue(64);
    EXPECT_TRUE(seen.empty()) << "the members never raise it themselves";
    // Setting a value is silent, so whoever changes a member has to call this for listeners to
    // hear of it. One call reaches both handlers, the typed one first.
    options.OnPropertyChanged("DebugBallValue");
    EXPECT_EQ(seen, (std::vector<std::string>{"typed DebugBallValue", "plain DebugBallValue"}));
}

namespace {

// Vendor on fake host classes, with the debug options pressing its buttons.
class DebugOptionsVendor : public Game::Testing::VendorFixture {
protected:
    // The stub's switches are changed through static functions and do not belong to this fixture,
    // so they are put back to on here, before the base class takes Vendor down.
    void TearDown() override {
        Game::VantaBusiSDKStub::GuideSwitch(true);
        Game::VantaBusiSDKStub::FloatAdSwitch(true);
        Game::VantaBusiSDKStub::TaskSwitch(true);
        VendorFixture::TearDown();
    }
    DebugOptions options;
};

}  // namespace

// Follows the offer from the debug button through Vendor to the handler that the game registers
// for host messages.
TEST_F(DebugOptionsVendor, TheInjectedOfferReachesTheRedPacketSlotLikeAHostMessage) {
    Game::Vendor& vendor = Started();
    std::vector<Game::RedPacketConfig> offers;
    vendor.SetGetRedpacketConfigHandle([&](const Game::RedPacketConfig& c) { offers.push_back(c); });
    // Capturing starts after Started(), so lines logged while Vendor starts up cannot satisfy the
    // check at the end.
    Engine::LogCapture log;
    options.DebugSendRedpacketData();
    // Has to stop the test on failure, because offers[0] is read next.
    ASSERT_EQ(offers.size(), 1u) << "the business is open";
    EXPECT_DOUBLE_EQ(offers[0].value, 1.87);
    EXPECT_EQ(offers[0].configId, "2cb9db66-32ff-4d18-a47f-3593b388202e");
    // This line shows that the offer was read as an action by Vendor and did not go straight to
    // the handler.
    EXPECT_TRUE(log.Contains("[Vendor] 读取ACTION: redpacket_config"));
}

TEST_F(DebugOptionsVendor, TheInjectedOfferIsDroppedWithTheBusinessSwitchOff) {
    // Set before Started(), so the business is closed from the moment Vendor starts.
    busi->answers["isBusiOpen"] = false;
    Game::Vendor& vendor = Started();
    int offers = 0;
    vendor.SetGetRedpacketConfigHandle([&](const Game::RedPacketConfig&) { ++offers; });
    Engine::LogCapture log;
    options.DebugSendRedpacketData();
    EXPECT_EQ(offers, 0);
    EXPECT_TRUE(log.Contains("[Vendor] <color=orange>商业化开关关闭, 停止业务逻辑. </color>"));
    // The message is dropped before its action is read: the log has the line about the closed
    // switch but none about reading an action.
    EXPECT_FALSE(log.Contains("读取ACTION"));
}

TEST(DebugOptionsStub, TheSwitchesChangeWhatVendorAnswersAndGuideOffThenOnLeavesTheGuideEnabled) {
    // Vendor now gets its answers from the stub, which the debug buttons change. The wrapper is
    // global, so it is cleared at the end; the checks between are expectations, which do not leave
    // the test early and so cannot skip that.
    Game::VantaBusiSDK::SetWrapperForTesting(&Game::VantaBusiSDKStub::Instance());
    Game::Vendor& vendor = Game::Vendor::Instance();
    DebugOptions options;
    Engine::LogCapture log;
    // Each switch goes off and then on, so both answers are seen and the stub is left with all
    // three on for later tests.
    options.DebugGuideSwitchOff();
    EXPECT_FALSE(vendor.GuideWithdrawEnabled());
    options.DebugGuideSwitchOn();
    EXPECT_TRUE(vendor.GuideWithdrawEnabled());
    options.DebugFloatAdSwitchOff();
    EXPECT_FALSE(vendor.FloatingEnabled());
    options.DebugFloatAdSwitchOn();
    EXPECT_TRUE(vendor.FloatingEnabled());
    options.DebugTaskSwitchOff();
    EXPECT_FALSE(vendor.TaskEnabled());
    options.DebugTaskSwitchOn();
    EXPECT_TRUE(vendor.TaskEnabled());
    // The capture gathers lines from the whole run, so both states of a switch can be checked here
    // at the end. The colour tags are part of the logged text and must match exactly.
    EXPECT_TRUE(log.Contains("引导开关: <color=orange>OFF</color>"));
    EXPECT_TRUE(log.Contains("引导开关: <color=#88ff00>ON</color>"));
    EXPECT_TRUE(log.Contains("浮层广告: <color=orange>OFF</color>"));
    EXPECT_TRUE(log.Contains("浮层广告: <color=#88ff00>ON</color>"));
    Game::VantaBusiSDK::ClearWrapperForTesting();
}

#else

// Takes the place of all the tests above when the debug macro is not defined. IsDebugBuild() must
// then agree, or code asking it would expect options that were not compiled in.
TEST(DebugOptions, ReleaseBuildsHaveNone) { EXPECT_FALSE(Engine::IsDebugBuild()); }

#endif
