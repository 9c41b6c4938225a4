#pragma once

#include <memory>

#include "engine/platform/JavaBridge.h"
#include "sdk/ISdkWrapper.h"
#include "sdk/JSingleton.h"

namespace Game {

// The general wrapper on the device: events, server time and the user from the host class.
class VantaSDKAndroid final : public ISdkWrapper, public JSingleton<VantaSDKAndroid> {
public:
    static constexpr const char* JAVA_CLASS_ZORVSDK_NAME = "com.kestrel.android.zorvbusi.ZorvSdk";

    VantaSDKAndroid() = default;

    void Install() override;
    bool IsSdkInstalled() override { return _installed; }
    void TraceEvent(const std::string& eventName, const std::string& jsonData) override;
    void UmengEvent(const std::string& eventName, const std::string& jsonData) override;
    int64_t GetCurrentTime() override;
    std::string GetUserInfo() override;

private:
    std::shared_ptr<Engine::JavaClass> _javaZorvSdk;
    bool _installed = false;
};

}  // namespace Game
