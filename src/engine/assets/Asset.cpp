/*
 * Turns asset kinds and load errors into the words a report shows.
 */
#include "engine/assets/Asset.h"

namespace Engine {

const char* AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Template: return "template";
        case AssetKind::SpriteAtlas: return "sprite atlas";
        case AssetKind::AudioClip: return "audio clip";
        case AssetKind::JsonData: return "JSON data";
    }
    return "asset";
}

std::string AssetError::Text() const {
    std::string text = file;
    // Without a JSON path the text is just "file: message", with no empty part between.
    if (!jsonPath.empty()) text += ": " + jsonPath;
    return text + ": " + message;
}

}  // namespace Engine
