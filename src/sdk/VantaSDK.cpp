/*
 * Ties the game to the platform wrapper: it sets up the objects that receive engine events and
 * host messages, then forwards tracing, time and user queries to the wrapper that Choice selects.
 * Init makes the callback object first, then the relay, then installs the wrapper and starts the
 * ad and business parts. Host messages arrive as JSON at OnSDKCallback, which reads the action and
 * hands the text to one of those two parts. The relay turns engine events into the static hooks
 * OnUpdate, OnPause and OnQuit, and a routine on the same node drives OnSecond. Calls through the
 * wrapper allow for there being none. The time helpers convert between clock fields and UTC
 * stamps.
 */
#include "sdk/VantaSDK.h"

#include <charconv>

#include "engine/core/Debug.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Version.h"
#include "engine/platform/SystemBrowser.h"
#include "sdk/ISdkWrapper.h"
#include "sdk/JsonParser.h"
#include "sdk/Log.h"
#include "sdk/VantaAdSDK.h"
#include "sdk/VantaBusiSDK.h"
#include "sdk/ZorvSDKObject.h"
#include "sdk/VantaSDKAndroid.h"
#include "sdk/VantaSDKStub.h"
#include "sdk/WrapperChoice.h"

namespace Game {
namespace {

using Choice = WrapperChoice<ISdkWrapper, VantaSDKAndroid, VantaSDKStub>;

// The hook is looked up on each pass, so it may be set, replaced or cleared while the routine
// runs. The first call comes before the first wait; the wait is also what gives control back to
// the engine.
Engine::Routine SecondTicks() {
    for (;;) {
        if (VantaSDK::OnSecond) VantaSDK::OnSecond();
        co_await Engine::WaitForSeconds(VantaSDK::SECOND_INTERVAL);
    }
}

std::string TextForm(const TraceValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            // Strings and bools need their own branches because to_string takes no string and
            // would turn true into "1". Doubles avoid it too, as it pads to six decimals: 0.1
            // would become "0.100000" instead of "0.1".
            if constexpr (std::is_same_v<V, std::string>) return v;
            else if constexpr (std::is_same_v<V, bool>) return v ? "True" : "False";
            else if constexpr (std::is_same_v<V, double>) {
                char buffer[32];
                auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
                return ec == std::errc() ? std::string(buffer, end) : std::string("0");
            } else return std::to_string(v);
        },
        value);
}

// Missing data gives "{}". Otherwise each value is turned into text first, so a number 3 enters
// the JSON as the text "3", and the entries keep the order in which the data yields them.
std::string DataJson(const std::optional<TraceData>& data) {
    if (!data) return "{}";
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(data->size());
    for (const auto& [key, value] : *data) entries.emplace_back(key, TextForm(value));
    return JsonParser::ToJson(entries);
}

// Only "scheme://host[:port]" with a plain host name is taken from the setting, so the page
// address cannot be steered to another path, a query or a non-web scheme.
std::optional<std::string> LegalPage(const char* path) {
    std::string host = Engine::Settings::Instance().GetString(VantaSDK::K_LEGAL_HOST_SETTING, VantaSDK::K_DEFAULT_LEGAL_HOST);
    while (!host.empty() && host.back() == '/') host.pop_back();
    size_t start = 0;
    if (host.rfind("https://", 0) == 0) start = 8;
    else if (host.rfind("http://", 0) == 0) start = 7;
    else start = std::string::npos;
    // Requires at least one character after the scheme. When this fails the loop does not run at
    // all, so npos is never used as an index.
    bool ok = start != std::string::npos && start < host.size();
    for (size_t i = start; ok && i < host.size(); ++i) {
        const char c = host[i];
        ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
    }
    if (!ok) {
        // Only the first 200 characters are logged, so a very long setting cannot flood the log.
        Engine::Log::Warning("Legal pages: the host setting \"" + host.substr(0, 200) +
                             "\" is not an http or https origin; page not opened");
        return std::nullopt;
    }
    // The parts are joined as they are; the path has to bring its own leading slash.
    return host + path;
}

// Reads the local and the UTC clock fields both as if they were UTC, so their difference is the
// current zone offset: at UTC+8 the result is 28,800,000.
int64_t LocalOffsetMilliseconds() {
    const Engine::DateTime local = Engine::Clock::Local();
    const Engine::DateTime utc = Engine::Clock::Utc();
    const int64_t l = Engine::Clock::ToUtcMilliseconds(local.year, local.month, local.day, local.hour, local.minute, local.second);
    const int64_t u = Engine::Clock::ToUtcMilliseconds(utc.year, utc.month, utc.day, utc.hour, utc.minute, utc.second);
    return l - u;
}

}  // namespace

std::optional<std::string> VantaSDK::ZORV_PRIVACT_URL() { return LegalPage(ZORV_PRIVACT_PATH); }
std::optional<std::string> VantaSDK::ZORV_TERMS_URL() { return LegalPage(ZORV_TERMS_PATH); }

// May return null, so each caller tests the result before using it.
ISdkWrapper* VantaSDK::Wrapper() { return Choice::Get(); }
void VantaSDK::SetWrapperForTesting(ISdkWrapper* wrapper) { Choice::Override(wrapper); }
void VantaSDK::ClearWrapperForTesting() { Choice::Clear(); }

VantaSDK::VantaSDK() {
    MakeRelay();
    _initOnce = true;
    tsSinceAppStart = TimeStampNow();
}

// Without a scene this only warns and leaves _object as it was, so the next Relay call can try
// again.
void VantaSDK::MakeRelay() {
    Engine::Scene* scene = Engine::Scene::Current();
    if (!scene) {
        Engine::Log::Warning("VantaSDK: no scene for the \"VantaSDK\" object");
        return;
    }
    Engine::Node* node = Engine::Node::Create(K_SDK_OBJECT_NAME);
    scene->DontDestroyOnLoad(node);
    SDKObject* relay = node->AddComponent<SDKObject>();
    // The lambdas look up the static hooks at the time of each event, so the game can set them
    // before or after the relay exists, or leave them empty.
    relay->OnQuit = [] {
        if (OnQuit) OnQuit();
    };
    relay->OnUpdate = [] {
        if (OnUpdate) OnUpdate();
    };
    relay->OnPause = [](bool paused) {
        if (OnPause) OnPause(paused);
    };
    _object = relay;
    Engine::StartRoutine(node, SecondTicks());
}

// Makes the relay again if the earlier one is gone or was never made. The result is still null
// when there is no scene.
SDKObject* VantaSDK::Relay() {
    if (!_object.Get()) MakeRelay();
    return _object.Get();
}

ZorvSDKObject* VantaSDK::CallbackObject() { return _callbackObject.Get(); }

// Can be called again: a callback object that still exists is reused and only its hook is set
// anew, while the wrapper's Install and both Init calls run each time. The receiver is connected
// before Install so that a message sent during installation has somewhere to go.
void VantaSDK::Init() {
    ZorvSDKObject* receiver = _callbackObject.Get();
    if (!receiver) {
        if (Engine::Scene* scene = Engine::Scene::Current()) {
            Engine::Node* node = Engine::Node::Create(ZorvSDKObject::CALLBACK_OBJECT_NAME);
            scene->DontDestroyOnLoad(node);
            receiver = node->AddComponent<ZorvSDKObject>();
            _callbackObject = receiver;
        } else {
            Engine::Log::Warning("VantaSDK: no scene for the callback object; host messages cannot arrive");
        }
    }
    if (receiver) {
        receiver->OnSDKCallback = [](const std::string& json) { OnSDKCallback(json); };
        Log::D("CallbackObject: " + receiver->GetNode()->Name());
    }

    VantaSDK& sdk = Instance();
    sdk.Relay();
    if (auto* w = Wrapper()) w->Install();
    VantaAdSDK::Init();
    VantaBusiSDK::Init();
}

void VantaSDK::OnSDKCallback(const std::string& jsonData) {
    // The host is not trusted: an oversized message is dropped before it is copied or read.
    if (jsonData.size() > JsonParser::K_MAX_TEXT_BYTES) {
        Engine::Log::Warning("[SDK] host message of " + std::to_string(jsonData.size()) + " bytes dropped (limit " +
                             std::to_string(JsonParser::K_MAX_TEXT_BYTES) + ")");
        return;
    }
    // Enabled is tested first so that a large message is not copied into a log text nobody will
    // see.
    if (Log::Enabled) Log::D("--[SDK] get callback: " + jsonData);
    const std::optional<nlohmann::json> tree = JsonParser::ToObject(jsonData);
    if (!tree) return;
    const std::string action = JsonParser::TextOf(*tree, "action").value_or(std::string());
    if (action.empty()) {
        Log::W("无法解析回调中的action字段!!");
        return;
    }
    // rfind with position 0 is a prefix test: "ad_closed" goes to the ad part, "redpacket_got" to
    // the business part. The handler receives the original text, not the parsed tree.
    if (action.rfind("ad_", 0) == 0) VantaAdSDK::OnSDKCallback(jsonData);
    else VantaBusiSDK::OnSDKCallback(jsonData);
}

void VantaSDK::TraceUmengEvent(const std::string& eventName, const std::optional<TraceData>& dataDict) {
    if (auto* w = Wrapper()) w->UmengEvent(eventName, DataJson(dataDict));
}

// Reports the event twice, first through UmengEvent and then through the wrapper's own TraceEvent.
// Use TraceUmengEvent alone when only the first is wanted.
void VantaSDK::TraceEvent(const std::string& eventName, const std::optional<TraceData>& dataDict) {
    TraceUmengEvent(eventName, dataDict);
    const std::string json = DataJson(dataDict);
    if (auto* w = Wrapper()) w->TraceEvent(eventName, json);
}

// 0 means that no server time is known; GetServerTime then falls back to the local clock.
int64_t VantaSDK::GetServerTimeStamp() {
    auto* w = Wrapper();
    return w ? w->GetCurrentTime() : 0;
}

Engine::DateTime VantaSDK::GetServerTime() {
    const int64_t stamp = GetServerTimeStamp();
    return stamp > 0 ? TimeStampToDate(stamp) : Engine::Clock::Local();
}

Engine::DateTime VantaSDK::TimeStampToDate(int64_t milliseconds) { return Engine::Clock::FromUtcMilliseconds(milliseconds, 0); }

// The date must hold local clock fields. They are first read as UTC and then shifted by the
// current offset: at UTC+8, 08:00:00 on 1 January 1970 reads as 28,800,000, and subtracting the
// offset gives 0.
int64_t VantaSDK::DateToTimeStampMilliseconds(const Engine::DateTime& date) {
    const int64_t asUtc = Engine::Clock::ToUtcMilliseconds(date.year, date.month, date.day, date.hour, date.minute, date.second);
    return asUtc + date.millisecond - LocalOffsetMilliseconds();
}

// Whole seconds, with the rest cut off: 1999 milliseconds give 1.
int VantaSDK::DateToTimeStamp(const Engine::DateTime& date) {
    return static_cast<int>(DateToTimeStampMilliseconds(date) / 1000);
}

int VantaSDK::TimeStampNow() { return DateToTimeStamp(Engine::Clock::Local()); }

int VantaSDK::GetRunningSeconds() { return GetRunningSeconds(tsSinceAppStart); }

int VantaSDK::GetRunningSeconds(const Engine::DateTime& start) { return GetRunningSeconds(DateToTimeStamp(start)); }

// The stamps come from the device clock, which can be set back while the game runs. With a start
// of 100 and a current stamp of 95 the answer is 0, not -5.
int VantaSDK::GetRunningSeconds(int startStamp) {
    const int seconds = TimeStampNow() - startStamp;
    return seconds < 0 ? 0 : seconds;
}

std::optional<WXUserInfo> VantaSDK::GetWXUserInfo() {
    auto* w = Wrapper();
    if (!w) return std::nullopt;
    return WXUserInfo::Parse(w->GetUserInfo());
}

// With an unusable host setting nothing opens; LegalPage has already logged the reason.
void VantaSDK::OpenPrivacyUrl() {
    if (auto url = ZORV_PRIVACT_URL()) Engine::SystemBrowser::Open(*url);
}

void VantaSDK::OpenTermsUrl() {
    if (auto url = ZORV_TERMS_URL()) Engine::SystemBrowser::Open(*url);
}

void VantaSDK::ShowStoreReview() { Log::D(" 非iOS平台暂时没有实现接口"); }

std::string VantaSDK::AppVersionName() { return Engine::kVersion; }
std::string VantaSDK::AppBundleID() { return "com.plumory.game"; }
bool VantaSDK::IsDebug() { return Engine::IsDebugBuild(); }

}  // namespace Game
