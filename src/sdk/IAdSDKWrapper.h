#pragma once

#include <string>

#include "sdk/AdTypes.h"

namespace Game {

// What a platform offers the advertisement facade.
class IAdSDKWrapper {
public:
    virtual ~IAdSDKWrapper() = default;
    virtual void Install() = 0;
    virtual void ShowAd(AdType type, const std::string& source) = 0;
    virtual void ShowBanner(AdType type, const std::string& source) = 0;
    virtual void HideBanner(AdType type, const std::string& source) = 0;
};

}  // namespace Game
