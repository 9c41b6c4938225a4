#pragma once

#include <memory>

#include "engine/platform/JavaBridge.h"
#include "sdk/IAdSDKWrapper.h"
#include "sdk/JSingleton.h"

namespace Game {

// The advertisement wrapper on the device: the host advertisement class by static method name.
class VantaAdSDKAndroid final : public IAdSDKWrapper, public JSingleton<VantaAdSDKAndroid> {
public:
    static constexpr const char* JAVA_CLASS_NAME = "com.kestrel.android.zorvbusi.ZorvAdSdk";

    VantaAdSDKAndroid() = default;

    // Whether Install ran (also when it found no class); Found() tells whether the class exists.
    bool Installed() const { return _installed; }
    bool Found() const { return static_cast<bool>(_javaZorvAdSdk); }

    void Install() override;
    void ShowAd(AdType type, const std::string& source) override;
    void ShowBanner(AdType type, const std::string& source) override;
    void HideBanner(AdType type, const std::string& source) override;

private:
    std::shared_ptr<Engine::JavaClass> _javaZorvAdSdk;
    bool _installed = false;
};

}  // namespace Game
