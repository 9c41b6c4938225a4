#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "sdk/SdkHooks.h"
#include "sdk/VantaAdSDK.h"
#include "sdk/VantaBusiSDK.h"
#include "sdk/VantaSDK.h"
#include "sdk/Vendor.h"

namespace Game {
namespace {

// The build's own wrappers, whichever the build chose, end to end through the scene object.
class StubFlowTest : public testing::Test {
protected:
    void SetUp() override {
        VantaBusiSDK::ClearWrapperForTesting();
        VantaSDK::ClearWrapperForTesting();
        VantaAdSDK::ClearWrapperForTesting();
        SdkHooks::Instance() = SdkHooks{};
    }
    void TearDown() override {
        Vendor::SetGetRedPacketRewardHandle(nullptr);
        vendor.reset();
    }
    Engine::Runtime runtime;
    std::unique_ptr<Vendor> vendor = std::make_unique<Vendor>();
};

TEST_F(StubFlowTest, TheBuildChoosesTheWrapper) {
#if PLUMORY_HOST_SDK_ANDROID
    // The desktop bridge has no host class: the device wrapper reports business closed.
    EXPECT_FALSE(VantaBusiSDK::IsBusinessOpen());
    EXPECT_EQ(VantaBusiSDK::GetCashDayCount(), 10);
#else
    EXPECT_TRUE(VantaBusiSDK::IsBusinessOpen());
    EXPECT_FLOAT_EQ(VantaBusiSDK::GetUserMoney(), 100.35f);
#endif
}

#if !PLUMORY_HOST_SDK_ANDROID
TEST_F(StubFlowTest, ARewardClaimComesBackThroughTheCallbackObject) {
    VantaSDK::Init();
    vendor->Init();
    std::vector<double> amounts;
    Vendor::SetGetRedPacketRewardHandle([&](const RedPacketRewardData& d) { amounts.push_back(d.amount); });
    int reported = 0;
    vendor->Report2048([&] { ++reported; });
    vendor->GetRedPacketReward("offer", true);
    EXPECT_EQ(amounts, std::vector<double>{1.5});
    EXPECT_EQ(reported, 1);
    // No source id is known to the stub, so no offer is ever asked for.
    EXPECT_EQ(vendor->GetSourceId(RedPacketType::Float), 0);
    EXPECT_EQ(vendor->FloatRewardCD(), 20);
    EXPECT_EQ(vendor->CDRewardCD(), 300);
    ASSERT_TRUE(vendor->GetWxUserInfo());
    EXPECT_TRUE(vendor->GetWxUserInfo()->userId.has_value());
}
#endif

}  // namespace
}  // namespace Game
