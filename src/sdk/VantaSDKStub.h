/*
 * Answers the ISdkWrapper calls from inside the process: events end in the log and the user is a
 * fixed text. Install only sets the flag that IsSdkInstalled reports.
 */
#pragma once

#include "sdk/ISdkWrapper.h"
#include "sdk/JSingleton.h"

namespace Game {

// The general wrapper without a host: local time and a canned WeChat user.
class VantaSDKStub final : public ISdkWrapper, public JSingleton<VantaSDKStub> {
public:
    // JSON in a raw string, so its quotes need no escapes; GetUserInfo returns it whether or not
    // Install has run.
    static constexpr const char* TEST_WX_USER_DATA =
        R"({"userId":"10001","wx_uname":"测试用户","wx_uavatar":"https://avatar.plumory.example/10001.png"})";

    VantaSDKStub() = default;

    void Install() override;
    bool IsSdkInstalled() override { return _installed; }
    void TraceEvent(const std::string& eventName, const std::string& jsonData) override;
    void UmengEvent(const std::string& eventName, const std::string& jsonData) override;
    int64_t GetCurrentTime() override;
    std::string GetUserInfo() override { return TEST_WX_USER_DATA; }

private:
    bool _installed = false;
};

}  // namespace Game
