#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/Asset.h"

namespace Engine {

class JsonAsset;

// Named animation clips from one authored JSON file (format in docs/animation.md). An animator
// controller is a set with triggers (trigger name to clip) and an optional default clip; a
// skeleton's animations are a set whose clips are played by name.
class AnimationSet {
public:
    // Nothing, with every fault in `errors` (file and JSON path), when the document is not a valid set.
    static std::shared_ptr<const AnimationSet> Parse(const nlohmann::ordered_json& document, const std::string& file,
                                                     std::vector<AssetError>& errors);
    // From a JSON data asset; parsed once per asset, so popups that share a controller share its clips.
    static std::shared_ptr<const AnimationSet> FromAsset(const std::shared_ptr<const JsonAsset>& asset,
                                                         std::vector<AssetError>& errors);
    // From a loaded JSON data asset by address ("common/popup_animator"); null, with an error
    // logged, when it is not loaded or not a valid set.
    static std::shared_ptr<const AnimationSet> Load(const std::string& address);

    const AnimationClip* FindClip(const std::string& name) const;
    // The clip a trigger starts; null for a trigger the set does not know.
    const AnimationClip* ClipForTrigger(const std::string& trigger) const;
    const std::map<std::string, AnimationClip>& Clips() const { return _clips; }
    const std::map<std::string, std::string>& Triggers() const { return _triggers; }
    const std::string& DefaultClip() const { return _default; }
    const std::string& File() const { return _file; }

private:
    std::string _file;
    std::map<std::string, AnimationClip> _clips;
    std::map<std::string, std::string> _triggers;
    std::string _default;
};

}  // namespace Engine
