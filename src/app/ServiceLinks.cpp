#include "app/ServiceLinks.h"

#include "gameplay/GameConfig.h"
#include "player/UserMan.h"
#include "sdk/SdkHooks.h"
#include "sdk/Vendor.h"
#include "ui/UIMan.h"

namespace Game {

void VendorUserBusiness::FetchMoney() { Vendor::Instance().GetUserMoney(_handler); }

bool VendorUserBusiness::IsOpenBusiness() { return Vendor::Instance().IsBusinessOpen(); }

std::optional<Engine::DateTime> VendorUserBusiness::ServerDate() {
    // No answer from the host reads as 0: the device's date decides then.
    if (Vendor::Instance().ServerTimeStamp() <= 0) return std::nullopt;
    return Vendor::Instance().ServerTimeDate();
}

void ConnectServices() {
    SdkHooks& hooks = SdkHooks::Instance();
    hooks.toast = [](const std::string& msg) { UIMan::Instance().Toast(msg, 0, 0, {}); };
    hooks.isBlankPacket = [] {
        const GameConfig* config = GameConfig::Instance();
        return config && config->IsBlankPacket;
    };
    hooks.luckydrawTotalScore = [] {
        const GameConfig* config = GameConfig::Instance();
        return config ? config->luckydrawTotalScore : 0;
    };
    hooks.userLevel = []() -> std::optional<int> { return UserMan::Instance().UserData().userLevel; };
    hooks.totalGoalNum = []() -> std::optional<int> { return UserMan::Instance().UserData().totalGoalNum; };
    hooks.luckydrawScore = []() -> std::optional<int> { return UserMan::Instance().UserData().luckydrawScore; };

    const GameConfig* config = GameConfig::Instance();
    if (config && config->IsBlankPacket) return;
    UserMan::Instance().SetBusiness(std::make_shared<VendorUserBusiness>());
    // The host's own "toast" messages say why a withdrawal or a sign-in was refused; an empty
    // text shows nothing, as with every toast.
    Vendor::Instance().SetToastCallback([](const std::string& msg) { UIMan::Instance().Toast(msg, 0, 0, {}); });
}

}  // namespace Game
