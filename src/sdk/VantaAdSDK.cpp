/*
 * Sends show and hide requests to the wrapper that Choice answers, and turns host messages back
 * into calls of the three result callbacks. A request carries an AdType and the caller's source
 * text to the wrapper and returns nothing. The outcome arrives separately as JSON in
 * OnSDKCallback, which reads the action, fills an AdPlayResult from jsonData and picks the
 * callback by type. Init has to run before the first request, since the device wrapper ignores
 * requests until Install has found the host class.
 */
#include "sdk/VantaAdSDK.h"

#include "sdk/IAdSDKWrapper.h"
#include "sdk/JsonParser.h"
#include "sdk/Log.h"
#include "sdk/VantaAdSDKAndroid.h"
#include "sdk/VantaAdSDKStub.h"
#include "sdk/WrapperChoice.h"

namespace Game {
namespace {

using Choice = WrapperChoice<IAdSDKWrapper, VantaAdSDKAndroid, VantaAdSDKStub>;

}  // namespace

// The wrappers print this name in their log lines; the host is sent the key from ADTypeToKey
// instead.
const char* AdTypeName(AdType type) {
    switch (type) {
        case AdType::Default: return "Default";
        case AdType::Banner: return "Banner";
        case AdType::Interstitial: return "Interstitial";
        case AdType::FullVideo: return "FullVideo";
        case AdType::RewardVideo: return "RewardVideo";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Default";
}

IAdSDKWrapper* VantaAdSDK::Wrapper() { return Choice::Get(); }
void VantaAdSDK::SetWrapperForTesting(IAdSDKWrapper* wrapper) { Choice::Override(wrapper); }
void VantaAdSDK::ClearWrapperForTesting() { Choice::Clear(); }

const std::map<AdType, std::string>& VantaAdSDK::ZorvSDKAdKeyDict() {
    static const std::map<AdType, std::string> keys{{AdType::Banner, "banner"},
                                                    {AdType::RewardVideo, "reward_video"},
                                                    {AdType::FullVideo, "full_video"},
                                                    {AdType::Interstitial, "interstitial"}};
    return keys;
}

// AdType::Default has no entry in the map, so it is sent as "reward_video", while AdType::Banner
// gives "banner".
std::string VantaAdSDK::ADTypeToKey(AdType type) {
    const auto& keys = ZorvSDKAdKeyDict();
    auto it = keys.find(type);
    return it != keys.end() ? it->second : "reward_video";
}

void VantaAdSDK::Init() {
    if (auto* w = Wrapper()) w->Install();
    else Log::D("<color=red>Install AD Wrapper failed.</color>");
}

void VantaAdSDK::ShowRV(const std::string& source) {
    if (auto* w = Wrapper()) w->ShowAd(AdType::RewardVideo, source);
}

void VantaAdSDK::ShowFullVideo(const std::string& source) {
    if (auto* w = Wrapper()) w->ShowAd(AdType::FullVideo, source);
    else Log::D("--- AD Wrapper is Null....");
}

void VantaAdSDK::ShowInterstitial(const std::string& source) {
    if (auto* w = Wrapper()) w->ShowAd(AdType::Interstitial, source);
    else Log::D("--- AD Wrapper is Null....");
}

void VantaAdSDK::ShowBanner(const std::string& source) {
    if (auto* w = Wrapper()) w->ShowBanner(AdType::Banner, source);
}

void VantaAdSDK::HideBanner(const std::string& source) {
    if (auto* w = Wrapper()) w->HideBanner(AdType::Banner, source);
}

// Only "ad_error" and "ad_over" get as far as a callback. For example, action "ad_over" with
// ad_type "full_video" in jsonData sets success and ends in OnFullVideoCallback(true).
void VantaAdSDK::OnSDKCallback(const std::string& json) {
    const std::optional<nlohmann::json> tree = JsonParser::ToObject(json);
    if (!tree || !tree->is_object()) return;
    const std::string action = JsonParser::TextOf(*tree, "action").value_or(std::string());
    if (action.empty()) return;

    AdPlayResult result;
    auto data = tree->find("jsonData");
    // Without a jsonData object, or without ad_type in it, the type stays at AdPlayResult's own
    // default, and the switch below goes by that.
    if (data != tree->end() && data->is_object()) {
        if (auto id = JsonParser::TextOf(*data, "ad_id")) result.source = *id;
        if (data->contains("ad_type")) {
            const std::string type = JsonParser::TextOf(*data, "ad_type").value_or(std::string());
            if (type == "reward_video") result.type = AdType::RewardVideo;
            else if (type == "full_video") result.type = AdType::FullVideo;
            else if (type == "interstitial") result.type = AdType::Interstitial;
            else result.type = AdType::Banner;
        }
    }

    if (action == "ad_play") {
        result.result = AdResult::Play;
        return;
    }
    if (action == "ad_cd") {
        result.result = AdResult::Cooldown;
        return;
    }
    if (action == "pause_music" || action == "resume_music") {
        result.result = AdResult::Others;
        return;
    }
    if (action == "ad_error") {
        result.result = AdResult::Error;
    } else if (action == "ad_over") {
        result.result = AdResult::Over;
        result.success = true;
    } else {
        return;
    }

    // With no wrapper a finished result is dropped before any callback.
    if (!Wrapper()) return;
    switch (result.type) {
        case AdType::Interstitial:
            if (OnInterstitialClosed) OnInterstitialClosed();
            break;
        case AdType::FullVideo:
            if (OnFullVideoCallback) OnFullVideoCallback(result.success);
            break;
        case AdType::RewardVideo:
            if (OnRewardVideoCallback) OnRewardVideoCallback(result.success);
            break;
        default:
            break;
    }
}

}  // namespace Game
