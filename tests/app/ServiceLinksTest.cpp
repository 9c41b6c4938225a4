/*
 * Checks two links between the game's services: VendorUserBusiness, which answers from the
 * fixture's fake business class, and the SdkHooks callbacks, which answer from the UserMan record
 * and the GameConfig instance. Both tests change the source first and then read it through the
 * link.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/ServiceLinks.h"
#include "config/GameConfig.h"
#include "player/UserMan.h"
#include "sdk/SdkHooks.h"
#include "sdk/VendorFixture.h"

namespace Game {
namespace {

class ServiceLinksTest : public Testing::VendorFixture {};

TEST_F(ServiceLinksTest, ThePlayerManagerReadsTheBusinessThroughVendor) {
    busi->answers["getUserAmount"] = std::string("12.5");
    Started();
    VendorUserBusiness business;
    std::vector<float> seen;
    business.SetMoneyHandler([&](float money) { seen.push_back(money); });
    business.FetchMoney();
    // The answer changes before the message goes out, so the balance read on sync_amount is
    // already 13.25 and the handler has seen 12.5, then 13.25.
    busi->answers["getUserAmount"] = std::string("13.25");
    Send(R"({"action":"sync_amount"})");
    EXPECT_EQ(seen, (std::vector<float>{12.5f, 13.25f})) << "at once, then on every new balance";
    EXPECT_TRUE(business.IsOpenBusiness());
    busi->answers["isBusiOpen"] = false;
    EXPECT_FALSE(business.IsOpenBusiness());
}

TEST_F(ServiceLinksTest, TheSdkHooksReadThePlayerRecordAndTheConfiguration) {
    ConnectServices();
    SdkHooks& hooks = SdkHooks::Instance();
    ASSERT_TRUE(hooks.userLevel && hooks.totalGoalNum && hooks.luckydrawScore && hooks.toast);
    UserMan::Instance().UserData().userLevel = 7;
    UserMan::Instance().UserData().totalGoalNum = 3;
    UserMan::Instance().UserData().luckydrawScore = 120;
    EXPECT_EQ(hooks.userLevel(), 7);
    EXPECT_EQ(hooks.totalGoalNum(), 3);
    EXPECT_EQ(hooks.luckydrawScore(), 120);
    const GameConfig* config = GameConfig::Instance();
    // Without a configuration the hooks fall back to false and 0.
    EXPECT_EQ(hooks.isBlankPacket(), config && config->IsBlankPacket);
    EXPECT_EQ(hooks.luckydrawTotalScore(), config ? config->luckydrawTotalScore : 0);
}

}  // namespace
}  // namespace Game
