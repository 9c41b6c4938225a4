/*
 * Each test gets fake host classes, with installed wrappers placed behind the static facades, so
 * calls travel from Vendor through a facade and wrapper to a recording class. TearDown undoes the
 * static state, which would otherwise leak into the next test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sdk/FakeJavaBridge.h"
#include "sdk/SdkHooks.h"
#include "sdk/VantaAdSDK.h"
#include "sdk/VantaAdSDKAndroid.h"
#include "sdk/VantaBusiSDK.h"
#include "sdk/VantaBusiSDKAndroid.h"
#include "sdk/VantaSDK.h"
#include "sdk/VantaSDKAndroid.h"
#include "sdk/Vendor.h"

namespace Game::Testing {

// A Vendor on the device wrappers, talking to fake host classes: every host call is recorded
// and every answer is scripted. Messages go in through the router as the host sends them.
class VendorFixture : public testing::Test {
protected:
    void SetUp() override {
        busi = bridge.Add(VantaBusiSDKAndroid::JAVA_CLASSS_NAME);
        general = bridge.Add(VantaSDKAndroid::JAVA_CLASS_ZORVSDK_NAME);
        ads = bridge.Add(VantaAdSDKAndroid::JAVA_CLASS_NAME);
        busi->answers["isBusiOpen"] = true;
        busiWrapper.Install();
        sdkWrapper.Install();
        adWrapper.Install();
        VantaBusiSDK::SetWrapperForTesting(&busiWrapper);
        VantaSDK::SetWrapperForTesting(&sdkWrapper);
        VantaAdSDK::SetWrapperForTesting(&adWrapper);
        SdkHooks::Instance() = SdkHooks{};
    }

    void TearDown() override {
        // This slot is static and does not die with the vendor. Its callback may hold references
        // to locals of the finished test, so it is cleared explicitly.
        Vendor::SetGetRedPacketRewardHandle(nullptr);
        vendor.reset();
        VantaBusiSDK::ClearWrapperForTesting();
        VantaSDK::ClearWrapperForTesting();
        VantaAdSDK::ClearWrapperForTesting();
        SdkHooks::Instance() = SdkHooks{};
    }

    // Script answers that Init reads before calling this. A second call destroys the previous
    // Vendor, so references returned earlier become invalid.
    Vendor& Started() {
        vendor = std::make_unique<Vendor>();
        vendor->Init();
        return *vendor;
    }

    static void Send(const std::string& json) { VantaSDK::OnSDKCallback(json); }

    FakeJavaBridge bridge;
    std::shared_ptr<FakeJavaClass> busi, general, ads;
    VantaBusiSDKAndroid busiWrapper;
    VantaSDKAndroid sdkWrapper;
    VantaAdSDKAndroid adWrapper;
    std::unique_ptr<Vendor> vendor;
};

}  // namespace Game::Testing
