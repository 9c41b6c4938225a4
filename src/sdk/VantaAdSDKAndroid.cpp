/*
 * Carries advertisement requests to static methods of one host class, found by name in Install.
 * Each request is dropped unless Install has run and found the class, so Install comes first.
 */
#include "sdk/VantaAdSDKAndroid.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/JsonParser.h"
#include "sdk/Log.h"
#include "sdk/VantaAdSDK.h"

namespace Game {

void VantaAdSDKAndroid::Install() {
    // The flag is set even when the class is missing, so the lookup happens once and a later
    // Install does not try again. That is why the calls below test the pointer as well as the
    // flag.
    if (_installed) return;
    Log::D("--- Android call::[Install]");
    _javaZorvAdSdk = Engine::JavaBridge::Instance().FindClass(JAVA_CLASS_NAME);
    _installed = true;
    if (_javaZorvAdSdk) Log::D("---Found _javaZorvAdSdk : " + std::string(JAVA_CLASS_NAME) + " ");
    else Log::E("---_javaZorvAdSdk is NULL: " + std::string(JAVA_CLASS_NAME) + " ");
}

// No host call is made without the class, whatever the installed flag says.
void VantaAdSDKAndroid::ShowAd(AdType type, const std::string& source) {
    Log::D("--- Android call::[ShowAd]: " + std::string(AdTypeName(type)) + " source:" + source);
    if (!_installed || !_javaZorvAdSdk) return;
    // The ordered type keeps the keys in the order they are added: ad_id, ad_source, ad_type.
    nlohmann::ordered_json request = nlohmann::ordered_json::object();
    request["ad_id"] = source;
    request["ad_source"] = source;
    request["ad_type"] = VantaAdSDK::ADTypeToKey(type);
    const std::string text = JsonParser::ToJson(request);
    // ToJson answers "" on an error, for instance when source is not valid UTF-8, and then the
    // host is not called.
    if (text.empty()) return;
    const std::vector<Engine::JavaValue> args{text};
    _javaZorvAdSdk->CallVoid("showAd", args);
}

void VantaAdSDKAndroid::ShowBanner(AdType type, const std::string& source) {
    if (!_installed || !_javaZorvAdSdk) return;
    Log::D("--- Android::[ShowBanner]: " + std::string(AdTypeName(type)) + " : " + source);
    // The second argument is 0 for AdType::Banner and 1 for any other type; HideBanner uses the
    // same numbers.
    const std::vector<Engine::JavaValue> args{source, int32_t{type == AdType::Banner ? 0 : 1}};
    _javaZorvAdSdk->CallVoid("onGameWindowShow", args);
}

void VantaAdSDKAndroid::HideBanner(AdType type, const std::string& source) {
    if (!_installed || !_javaZorvAdSdk) return;
    Log::D("--- Android::[HideBanner]: " + std::string(AdTypeName(type)) + " : " + source);
    const std::vector<Engine::JavaValue> args{source, int32_t{type == AdType::Banner ? 0 : 1}};
    _javaZorvAdSdk->CallVoid("onGameWindowClose", args);
}

}  // namespace Game
