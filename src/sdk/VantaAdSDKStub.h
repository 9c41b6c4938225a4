#pragma once

#include "sdk/IAdSDKWrapper.h"
#include "sdk/JSingleton.h"

namespace Game {

// The advertisement wrapper without a host: it logs and never sends a result.
class VantaAdSDKStub final : public IAdSDKWrapper, public JSingleton<VantaAdSDKStub> {
public:
    VantaAdSDKStub() = default;
    bool Installed() const { return _installed; }

    void Install() override;
    void ShowAd(AdType type, const std::string& source) override;
    void ShowBanner(AdType type, const std::string& source) override;
    void HideBanner(AdType type, const std::string& source) override;

private:
    bool _installed = false;
};

}  // namespace Game
