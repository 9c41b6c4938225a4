/*
 * Passes trace events, time queries and user queries to one Java class through the engine's
 * bridge. Install looks that class up and has to run first: until it finds it, trace events are
 * only logged, the time is 0 and the user text is empty.
 */
#include "sdk/VantaSDKAndroid.h"

#include <vector>

#include "sdk/Log.h"

namespace Game {

void VantaSDKAndroid::Install() {
    Log::D("[Android]:: installed.");
    _javaZorvSdk = Engine::JavaBridge::Instance().FindClass(JAVA_CLASS_ZORVSDK_NAME);
    _installed = static_cast<bool>(_javaZorvSdk);
}

void VantaSDKAndroid::TraceEvent(const std::string& eventName, const std::string& jsonData) {
    Log::D("[Android]::Trace Event: " + eventName + " Data:");
    if (!_installed) return;
    // Without data the one-argument onEvent is called, so the Java side never gets an empty second
    // text.
    if (jsonData.empty()) {
        const std::vector<Engine::JavaValue> args{eventName};
        _javaZorvSdk->CallVoid("onEvent", args);
    } else {
        const std::vector<Engine::JavaValue> args{eventName, jsonData};
        _javaZorvSdk->CallVoid("onEvent", args);
    }
}

void VantaSDKAndroid::UmengEvent(const std::string& eventName, const std::string&) {
    Log::D("[Android]::Umeng Event: " + eventName);
}

int64_t VantaSDKAndroid::GetCurrentTime() { return _installed ? _javaZorvSdk->CallLong("getCurrentTime") : 0; }

std::string VantaSDKAndroid::GetUserInfo() { return _installed ? _javaZorvSdk->CallString("getUserInfo") : std::string(); }

}  // namespace Game
