#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "sdk/JSingleton.h"
#include "sdk/SDKObject.h"
#include "sdk/records/GUIInfoData.h"

namespace Game {

class ISdkWrapper;
class ZorvSDKObject;

// A value of a trace event's data; it is sent as its text.
using TraceValue = std::variant<int, int64_t, double, bool, std::string>;
// Entries in the order given.
using TraceData = std::vector<std::pair<std::string, TraceValue>>;

// The general SDK entry: the lifecycle relay and the callback receiver, the wrapper installs,
// the router of every host message, trace events, server time, the WeChat user and the legal
// pages.
class VantaSDK : public JSingleton<VantaSDK> {
public:
    static constexpr const char* VERSION = "0.9.2.0";
    static constexpr const char* K_SDK_OBJECT_NAME = "VantaSDK";
    // The legal pages live under this host, a stored setting; the default is a placeholder
    // to be replaced by the real one.
    static constexpr const char* K_LEGAL_HOST_SETTING = "legal_pages_host";
    static constexpr const char* K_DEFAULT_LEGAL_HOST = "https://legal.plumory.example";
    static constexpr const char* ZORV_PRIVACT_PATH = "/plumory/privacy.html";
    static constexpr const char* ZORV_TERMS_PATH = "/plumory/service.html";
    static constexpr float SECOND_INTERVAL = 1.0f;

    // The page addresses built from the host setting; none when the setting is not a plain
    // http or https origin.
    static std::optional<std::string> ZORV_PRIVACT_URL();
    static std::optional<std::string> ZORV_TERMS_URL();

    // Offered to listeners; nothing in the game subscribes.
    static inline std::function<void(bool)> OnPause;
    static inline std::function<void()> OnQuit;
    static inline std::function<void()> OnUpdate;
    static inline std::function<void()> OnSecond;

    VantaSDK();

    static void Init();
    // The router for every text the host sends to "callback".
    static void OnSDKCallback(const std::string& jsonData);

    static void TraceEvent(const std::string& eventName, const std::optional<TraceData>& dataDict);
    static void TraceUmengEvent(const std::string& eventName, const std::optional<TraceData>& dataDict);

    static int64_t GetServerTimeStamp();
    static Engine::DateTime GetServerTime();
    static Engine::DateTime TimeStampToDate(int64_t milliseconds);
    static int DateToTimeStamp(const Engine::DateTime& date);
    static int64_t DateToTimeStampMilliseconds(const Engine::DateTime& date);
    static int TimeStampNow();
    static int TimeStampSinceAppStart() { return tsSinceAppStart; }
    static int GetRunningSeconds();
    static int GetRunningSeconds(const Engine::DateTime& start);
    static int GetRunningSeconds(int startStamp);

    static std::optional<WXUserInfo> GetWXUserInfo();
    static void OpenPrivacyUrl();
    static void OpenTermsUrl();
    static void ShowStoreReview();

    static std::string AppVersionName();
    static std::string AppBundleID();
    static bool IsDebug();

    // Adds a component to the relay's scene object; null when there is no relay (no scene).
    template <class T>
    static T* Attach() {
        SDKObject* relay = Instance().Relay();
        return relay ? relay->GetNode()->AddComponent<T>() : nullptr;
    }

    // The callback receiver made by Init (empty before it, or once destroyed).
    static ZorvSDKObject* CallbackObject();

    // Test seam: answer this wrapper (null: none) instead of the built-in choice.
    static void SetWrapperForTesting(ISdkWrapper* wrapper);
    static void ClearWrapperForTesting();

private:
    static ISdkWrapper* Wrapper();
    // The relay, made again when its object is gone (a new scene in tests).
    SDKObject* Relay();
    void MakeRelay();

    static inline bool _initOnce = false;
    static inline int tsSinceAppStart = 0;
    static inline Engine::Ref<ZorvSDKObject> _callbackObject;

    Engine::Ref<SDKObject> _object;
};

}  // namespace Game
