/*
 * Answers every advertisement request with a debug line and nothing else. Install also sets the
 * flag that Installed reports, but the other calls do not test it, so they log the same before and
 * after Install.
 */
#include "sdk/VantaAdSDKStub.h"

#include <string>

#include "sdk/Log.h"

namespace Game {

void VantaAdSDKStub::Install() {
    Log::D("--- Editor call::[Install]");
    _installed = true;
}

void VantaAdSDKStub::ShowAd(AdType type, const std::string& source) {
    Log::D("--- Editor call::[ShowAd]: " + std::string(AdTypeName(type)) + " : " + source);
}

void VantaAdSDKStub::ShowBanner(AdType type, const std::string& source) {
    Log::D("--- Editor call::[ShowBanner]: " + std::string(AdTypeName(type)) + " : " + source);
}

void VantaAdSDKStub::HideBanner(AdType type, const std::string& source) {
    Log::D("--- Editor call::[HideAllBanner]: " + std::string(AdTypeName(type)) + " : " + source);
}

}  // namespace Game
