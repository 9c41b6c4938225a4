#pragma once

#include <functional>
#include <map>
#include <string>

#include "sdk/AdTypes.h"
#include "sdk/JSingleton.h"

namespace Game {

class IAdSDKWrapper;

// The advertisement facade: shows videos, interstitials and banners through the platform
// wrapper and turns the host's advertisement messages into results for Vendor.
class VantaAdSDK : public JSingleton<VantaAdSDK> {
public:
    // Declared for listeners; nothing in the game calls it.
    static inline std::function<void(const AdPlayResult&)> OnAdPlayResult;
    // Set by Vendor.Init.
    static inline std::function<void(bool)> OnRewardVideoCallback;
    static inline std::function<void(bool)> OnFullVideoCallback;
    static inline std::function<void()> OnInterstitialClosed;

    static const std::map<AdType, std::string>& ZorvSDKAdKeyDict();

    static void Init();
    static void ShowRV(const std::string& source);
    static void ShowFullVideo(const std::string& source);
    static void ShowInterstitial(const std::string& source);
    static void ShowBanner(const std::string& source);
    static void HideBanner(const std::string& source);
    // "reward_video" for a type without a key.
    static std::string ADTypeToKey(AdType type);

    // A host message whose action begins with "ad_".
    static void OnSDKCallback(const std::string& json);

    // Test seam: answer this wrapper (null: none) instead of the built-in choice.
    static void SetWrapperForTesting(IAdSDKWrapper* wrapper);
    static void ClearWrapperForTesting();

private:
    static IAdSDKWrapper* Wrapper();
};

}  // namespace Game
