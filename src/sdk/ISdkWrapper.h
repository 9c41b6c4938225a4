#pragma once

#include <cstdint>
#include <string>

namespace Game {

// What a platform offers the general SDK entry: events, time and the user.
class ISdkWrapper {
public:
    virtual ~ISdkWrapper() = default;
    virtual void Install() = 0;
    virtual bool IsSdkInstalled() = 0;
    virtual void TraceEvent(const std::string& eventName, const std::string& jsonData) = 0;
    virtual void UmengEvent(const std::string& eventName, const std::string& jsonData) = 0;
    // Milliseconds since 1970.
    virtual int64_t GetCurrentTime() = 0;
    virtual std::string GetUserInfo() = 0;
};

}  // namespace Game
