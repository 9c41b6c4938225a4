/*
 * Host messages are sent as JSON text through the SDK's router, and the tests check which
 * registered callback runs and with what value. In the other direction, requests made on Vendor or
 * the static facades are checked through the calls that the fake Java classes record. The first
 * fixture arms the ad and toast slots before each test, so a test body usually just sends a
 * message and reads the recorders. The scene fixture adds an engine Runtime, because Init there
 * creates root nodes that messages are delivered to by name and that forward ticks and pause
 * events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/MessageDelivery.h"
#include "sdk/JsonParser.h"
#include "sdk/Log.h"
#include "sdk/VantaAdSDKStub.h"
#include "sdk/VendorFixture.h"
#include "sdk/ZorvSDKObject.h"

namespace Game {
namespace {

using Testing::FakeJavaBridge;
using Testing::VendorFixture;

class VantaSDKTest : public VendorFixture {
protected:
    void SetUp() override {
        // The base SetUp comes first: it creates the fake classes and installs the wrappers that
        // Started() and the busi pointer below depend on.
        VendorFixture::SetUp();
        Vendor& v = Started();
        v.ShowRewardVideo("Skill", [this](bool ok) { rewarded.push_back(ok); });
        v.ShowFullVideo("Full", [this](bool ok) { full.push_back(ok); });
        // The interstitial request is gated by this answer, so it has to be scripted before
        // ShowInterstitial. With false the callback would not enter its slot, as
        // InterstitialsDisabledNeverShowNorCallBack shows.
        busi->answers["isProcessIns"] = true;
        v.ShowInterstitial("Ins", [this] { ++interstitials; });
        v.SetToastCallback([this](const std::string& msg) { toasts.push_back(msg); });
    }
    // Each result is appended, so a comparison catches a wrong flag, a wrong order and a repeated
    // call alike. An empty vector means the callback has not run.
    std::vector<bool> rewarded, full;
    int interstitials = 0;
    std::vector<std::string> toasts;
};

// One message and the complete state of the three recorders after it. An empty vector or a zero
// demands that this callback stayed silent.
struct AdCase {
    const char* name;
    const char* message;
    std::vector<bool> rewarded;
    std::vector<bool> full;
    int interstitials;
};

class AdResultTest : public VantaSDKTest, public testing::WithParamInterface<AdCase> {};

// The three recorders are compared for each row, so a result that lands in the wrong slot fails
// twice: once where it is missing and once where it appears.
TEST_P(AdResultTest, EachMessageReachesOnlyItsCallback) {
    Send(GetParam().message);
    EXPECT_EQ(rewarded, GetParam().rewarded);
    EXPECT_EQ(full, GetParam().full);
    EXPECT_EQ(interstitials, GetParam().interstitials);
}

// The ad_type picks the slot and the action picks the flag: ad_error with full_video must leave
// full as {false} and the other two recorders untouched. Rows with an unrecognised type or action,
// or with malformed data, expect silence. The names become test names, so they must be unique and
// contain just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Messages, AdResultTest,
    testing::Values(
        AdCase{"RewardOver", R"({"action":"ad_over","jsonData":{"ad_id":"Skill","ad_type":"reward_video"}})", {true}, {}, 0},
        AdCase{"RewardError", R"({"action":"ad_error","jsonData":{"ad_type":"reward_video"}})", {false}, {}, 0},
        AdCase{"FullError", R"({"action":"ad_error","jsonData":{"ad_type":"full_video"}})", {}, {false}, 0},
        AdCase{"FullOver", R"({"action":"ad_over","jsonData":{"ad_type":"full_video"}})", {}, {true}, 0},
        AdCase{"InterstitialClosed", R"({"action":"ad_over","jsonData":{"ad_type":"interstitial"}})", {}, {}, 1},
        AdCase{"BannerOver", R"({"action":"ad_over","jsonData":{"ad_type":"banner"}})", {}, {}, 0},
        AdCase{"OtherTypeIsBanner", R"({"action":"ad_over","jsonData":{"ad_type":"splash"}})", {}, {}, 0},
        AdCase{"PlayCallsNothing", R"({"action":"ad_play","jsonData":{"ad_type":"reward_video"}})", {}, {}, 0},
        AdCase{"CooldownCallsNothing", R"({"action":"ad_cd","jsonData":{"ad_type":"reward_video"}})", {}, {}, 0},
        AdCase{"NoDataIsDefault", R"({"action":"ad_over"})", {}, {}, 0},
        AdCase{"UnknownAdAction", R"({"action":"ad_whatever","jsonData":{"ad_type":"reward_video"}})", {}, {}, 0},
        AdCase{"TypeNotText", R"({"action":"ad_over","jsonData":{"ad_type":[1]}})", {}, {}, 0},
        AdCase{"DataNotObject", R"({"action":"ad_over","jsonData":"reward_video"})", {}, {}, 0}),
    [](const auto& info) { return info.param.name; });

// The reward callback was registered once, in SetUp, yet both messages reach it. Ad slots
// therefore survive a result, unlike the one-shot business slots.
TEST_F(VantaSDKTest, KeptAdSlotsAnswerEveryResult) {
    Send(R"({"action":"ad_over","jsonData":{"ad_type":"reward_video"}})");
    Send(R"({"action":"ad_error","jsonData":{"ad_type":"reward_video"}})");
    EXPECT_EQ(rewarded, (std::vector<bool>{true, false}));
}

TEST_F(VantaSDKTest, RouterSplitsAdvertisementAndBusinessMessages) {
    Send(R"({"action":"toast","jsonData":{"msg":"x"}})");
    EXPECT_EQ(toasts, std::vector<std::string>{"x"});
    // Music actions do not begin with "ad_": the business side ignores them.
    Send(R"({"action":"pause_music","jsonData":{"ad_type":"reward_video"}})");
    EXPECT_TRUE(rewarded.empty());
    // The prefix test is exact: "AD_over" is a business action.
    Send(R"({"action":"AD_over","jsonData":{"ad_type":"reward_video"}})");
    EXPECT_TRUE(rewarded.empty());
}

TEST_F(VantaSDKTest, RouterDropsMessagesWithoutAction) {
    // This flag is static and outlives the test, so it is set back to false below once the four
    // messages without a usable action have been sent.
    Log::Enabled = true;
    Engine::LogCapture log;
    Send(R"({"jsonData":{}})");
    Send(R"({"action":""})");
    Send(R"({"action":5})");
    Send("[1,2,3]");
    Log::Enabled = false;
    // The capture spans the four sends, so this proves that at least one of them logged the
    // warning, not that each did.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "无法解析回调中的action字段!!"));
    // Text that is not JSON and empty text must be absorbed by the router without reaching the
    // toast slot.
    Send("not json");
    Send("");
    EXPECT_TRUE(toasts.empty());
}

TEST_F(VantaSDKTest, OversizedMessagesAreDroppedUnread) {
    Engine::LogCapture log;
    // Trailing spaces are legal after a JSON value, so the padded message stays well formed and
    // its size is the one reason to refuse it.
    const std::string filler(JsonParser::K_MAX_TEXT_BYTES, ' ');
    Send(R"({"action":"toast","jsonData":{"msg":"x"}})" + filler);
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "dropped"));
    // The absence of this log text is the evidence that the message was refused before parsing.
    EXPECT_FALSE(log.Contains("GetJSON"));
    // Cutting 100 spaces brings the text under the limit: the JSON itself is 41 bytes, so the
    // total is K_MAX_TEXT_BYTES - 59. The same toast must now arrive.
    Send(R"({"action":"toast","jsonData":{"msg":"x"}})" + filler.substr(100));
    EXPECT_EQ(toasts, std::vector<std::string>{"x"});
}

TEST_F(VantaSDKTest, ShowingAdsSendsTheHostRequests) {
    // Drops the requests that SetUp made, so the indexes below count from the first call of this
    // test.
    ads->calls.clear();
    // A null callback does not suppress the host request.
    vendor->ShowRewardVideo("Skill", nullptr);
    vendor->ShowBanner("main");
    vendor->HideBanner();
    // Stops the test here on a wrong count, because the checks below index the first three calls.
    ASSERT_EQ(ads->calls.size(), 3u);
    EXPECT_EQ(ads->calls[0].method, "showAd");
    EXPECT_EQ(ads->calls[0].args,
              std::vector<Engine::JavaValue>{std::string(R"({"ad_id":"Skill","ad_source":"Skill","ad_type":"reward_video"})")});
    EXPECT_EQ(ads->calls[1].method, "onGameWindowShow");
    EXPECT_EQ(ads->calls[1].args, (std::vector<Engine::JavaValue>{std::string("main"), int32_t{0}}));
    EXPECT_EQ(ads->calls[2].method, "onGameWindowClose");
    EXPECT_EQ(ads->calls[2].args, (std::vector<Engine::JavaValue>{std::string(""), int32_t{0}}));
}

TEST_F(VantaSDKTest, InterstitialsDisabledNeverShowNorCallBack) {
    // The gate is consulted per request: SetUp got through with true, and this later request must
    // be refused.
    busi->answers["isProcessIns"] = false;
    int calls = 0;
    ads->calls.clear();
    vendor->ShowInterstitial("Ins2", [&] { ++calls; });
    EXPECT_TRUE(ads->calls.empty());
    Send(R"({"action":"ad_over","jsonData":{"ad_type":"interstitial"}})");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(interstitials, 1);  // the earlier callback is still the one in the slot
}

TEST_F(VantaSDKTest, AdWrapperWithoutTheHostClassMakesNoCall) {
    FakeJavaBridge empty;  // finds no class
    VantaAdSDKAndroid missing;
    // Installing succeeds even when the Java class cannot be found, so Installed() and Found()
    // answer different questions.
    missing.Install();
    EXPECT_TRUE(missing.Installed());
    EXPECT_FALSE(missing.Found());
    VantaAdSDK::SetWrapperForTesting(&missing);
    // SetUp already made calls on this class. Without the clear, the emptiness check would see
    // those instead of the two requests below.
    ads->calls.clear();
    VantaAdSDK::ShowRV("x");
    VantaAdSDK::ShowBanner("x");
    EXPECT_TRUE(ads->calls.empty());
}

TEST_F(VantaSDKTest, WithoutAnAdWrapperResultsAreNotDelivered) {
    VantaAdSDK::SetWrapperForTesting(nullptr);
    Send(R"({"action":"ad_over","jsonData":{"ad_type":"reward_video"}})");
    EXPECT_TRUE(rewarded.empty());
    VantaAdSDK::ShowFullVideo("x");  // only logs
    // The key lookup works with no wrapper set, and Default shares its key with the reward video.
    EXPECT_EQ(VantaAdSDK::ADTypeToKey(AdType::Default), "reward_video");
    EXPECT_EQ(VantaAdSDK::ADTypeToKey(AdType::Banner), "banner");
}

TEST_F(VantaSDKTest, AdStubNeverAnswers) {
    VantaAdSDKStub stub;
    stub.Install();
    EXPECT_TRUE(stub.Installed());
    VantaAdSDK::SetWrapperForTesting(&stub);
    // The callback itself is the check: if the stub ever answered, FAIL would mark the test as
    // failed.
    vendor->ShowRewardVideo("Skill", [&](bool) { FAIL() << "the stub sent a result"; });
}

TEST_F(VantaSDKTest, ServerTimeFromTheHostOrTheLocalClock) {
    // The host value is in milliseconds: 1642513444 seconds after the epoch is 2022-01-18 13:44:04
    // UTC.
    general->answers["getCurrentTime"] = int64_t{1642513444000};
    EXPECT_EQ(vendor->ServerTimeStamp(), 1642513444000);
    const Engine::DateTime date = vendor->ServerTimeDate();
    EXPECT_EQ(date.year, 2022);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 18);
    VantaSDK::SetWrapperForTesting(nullptr);
    // Without a wrapper the two queries differ: the stamp becomes 0, while the date falls back to
    // the local clock. Just the year is compared, since the two clock readings happen at different
    // moments.
    EXPECT_EQ(VantaSDK::GetServerTimeStamp(), 0);
    EXPECT_EQ(VantaSDK::GetServerTime().year, Engine::Clock::Local().year);
}

TEST_F(VantaSDKTest, TraceEventWithoutDataSendsAnEmptyObject) {
    general->calls.clear();
    // A missing payload is turned into the text {} on the way through the facade, so the host
    // receives two arguments.
    VantaSDK::TraceEvent("start", std::nullopt);
    ASSERT_EQ(general->calls.size(), 1u);
    EXPECT_EQ(general->calls[0].args, (std::vector<Engine::JavaValue>{std::string("start"), std::string("{}")}));
    VantaSDKAndroid direct;
    direct.Install();
    general->calls.clear();
    // Called directly, the wrapper treats an empty text as no payload and passes the event name
    // alone.
    direct.TraceEvent("plain", "");
    EXPECT_EQ(general->calls.at(0).args, std::vector<Engine::JavaValue>{std::string("plain")});
}

// ---- the scene objects and the delivery

class VantaSDKSceneTest : public VendorFixture {
protected:
    // As a fixture member it is built before SetUp and destroyed after TearDown, so a scene exists
    // for the whole test.
    Engine::Runtime runtime;
};

TEST_F(VantaSDKSceneTest, InitMakesTheCallbackObjectThatTheHostAddressesByName) {
    Vendor& v = Started();
    std::vector<std::string> toasts;
    v.SetToastCallback([&](const std::string& msg) { toasts.push_back(msg); });
    VantaSDK::Init();
    Engine::Node* node = runtime.GetScene().FindRoot("ZorvSdkCallback");
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(runtime.GetScene().IsPersistent(node));
    EXPECT_NE(runtime.GetScene().FindRoot("VantaSDK"), nullptr);
    EXPECT_TRUE(Engine::MessageDelivery::Deliver("ZorvSdkCallback", "callback", R"({"action":"toast","jsonData":{"msg":"hi"}})"));
    EXPECT_EQ(toasts, std::vector<std::string>{"hi"});
    // Another method name is not the host's entry point.
    Engine::LogCapture log;
    EXPECT_FALSE(Engine::MessageDelivery::Deliver("ZorvSdkCallback", "Callback", "{}"));
    // Init again reuses the object.
    VantaSDK::Init();
    int count = 0;
    // Adds 1 for each root with this name. FindRoot could not reveal a duplicate, because it
    // returns a single node.
    for (size_t i = 0; i < runtime.GetScene().RootCount(); ++i) count += runtime.GetScene().GetRoot(i)->Name() == "ZorvSdkCallback";
    EXPECT_EQ(count, 1);
    // The wrappers were installed through the facades.
    EXPECT_TRUE(busiWrapper.Installed());
}

TEST_F(VantaSDKSceneTest, TheRelayTicksEverySecondAndPassesPauseOn) {
    int seconds = 0;
    std::vector<bool> pauses;
    // These hooks are static and capture locals by reference, so they must be set to null before
    // the test returns.
    VantaSDK::OnSecond = [&] { ++seconds; };
    VantaSDK::OnPause = [&](bool paused) { pauses.push_back(paused); };
    VantaSDK::Init();
    // Running slightly past two seconds guarantees two ticks, and the range below leaves room for
    // one more depending on where the first tick falls.
    runtime.RunFor(2.05);
    EXPECT_GE(seconds, 2);
    EXPECT_LE(seconds, 3);
    Engine::AppEvents::RaisePause(true);
    // Gaining focus is passed on as the end of a pause, which gives the false in the expected
    // list.
    Engine::AppEvents::RaiseFocus(true);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_NE(VantaSDK::Attach<SDKObject>(), nullptr);
    VantaSDK::OnSecond = nullptr;
    VantaSDK::OnPause = nullptr;
    // Raised with no hook set, this must pass without calling anything.
    Engine::AppEvents::RaisePause(false);
}

}  // namespace
}  // namespace Game
