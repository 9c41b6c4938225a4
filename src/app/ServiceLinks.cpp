#include "app/ServiceLinks.h"

#include "app/FeatureLinks.h"
#include "config/GameConfig.h"
#include "player/UserMan.h"
#include "sdk/SdkHooks.h"
#include "sdk/Vendor.h"
#include "ui/UIMan.h"

namespace Game {
namespace {

// A toast is read at a glance, and its label lays its text out again on every frame of its rise
// and fade: a host text is cut at this many characters (with "…"), so that a huge one cannot
// slow every frame while the toast is up.
constexpr size_t K_HOST_TOAST_CHARS = 120;

void ShowHostToast(const std::string& msg) {
    size_t chars = 0;
    for (size_t i = 0; i < msg.size(); ++i) {
        // Counts the first byte of each UTF-8 sequence; a cut never splits a character.
        if ((static_cast<unsigned char>(msg[i]) & 0xC0) == 0x80) continue;
        if (chars++ == K_HOST_TOAST_CHARS) {
            UIMan::Instance().Toast(msg.substr(0, i) + "\u2026", 0, 0, {});
            return;
        }
    }
    UIMan::Instance().Toast(msg, 0, 0, {});
}

}  // namespace

void VendorUserBusiness::FetchMoney() { Vendor::Instance().GetUserMoney(_handler); }

bool VendorUserBusiness::IsOpenBusiness() { return Vendor::Instance().IsBusinessOpen(); }

std::optional<Engine::DateTime> VendorUserBusiness::ServerDate() {
    // No answer from the host reads as 0: the device's date decides then.
    if (Vendor::Instance().ServerTimeStamp() <= 0) return std::nullopt;
    return Vendor::Instance().ServerTimeDate();
}

void ConnectServices() {
    SdkHooks& hooks = SdkHooks::Instance();
    hooks.toast = ShowHostToast;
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
    // The guides, the settings and the window's features join in every package, blank ones too.
    ConnectFeatures();
    if (config && config->IsBlankPacket) return;
    UserMan::Instance().SetBusiness(std::make_shared<VendorUserBusiness>());
    // The host's own "toast" messages say why a withdrawal or a sign-in was refused; an empty
    // text shows nothing, as with every toast.
    Vendor::Instance().SetToastCallback(ShowHostToast);
}

}  // namespace Game
