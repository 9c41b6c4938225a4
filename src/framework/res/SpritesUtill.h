#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/ImageData.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/net/Http.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"

namespace GKIT {

enum class SpritesType {
    CommonAtlas = 0,
    SettingAtlas = 1,
    TaskAtlas = 2,
    FurnitureAtlas = 3,
    HeadAtlas = 4,
    GameAtlas = 5,
    ShopAtlas = 6,
    BuffAtlas = 7,
    SignInAtlas = 8,
};

// Sprites from the named atlases, sprites downloaded from a URL, and the grey material.
class SpritesUtill {
public:
    // The atlas address of a kind; nothing for the kinds that have none.
    static std::optional<std::string> AtlasAddress(SpritesType kind);
    // The atlas of a kind, loaded through ResMan the first time and cached from then on (a failed
    // load caches none). Null for the kinds without an address.
    static std::shared_ptr<const Engine::SpriteAtlas> Atlas(SpritesType kind);

    // Sets the image's sprite to the atlas sprite named `key` (none when the atlas lacks it);
    // sets nothing for a kind without an atlas.
    static void SetSprite(Engine::Image* image, const std::string& key, SpritesType kind);

    // Downloads the picture at `url` and sets it, whole, as the image's sprite. The download runs
    // as a routine on the game-play controller's node (DownloadHost); a network failure leaves the
    // image as it was. Nothing is cached: every call downloads again.
    static void SetSprite(Engine::Image* image, const std::string& url);

    // Gives the image the grey material (the default one when the grey shader is missing).
    static void SetUIGray(Engine::Image* image);
    // Made from the shader "UI/Default Grey" on first use; null when there is no such shader.
    static std::shared_ptr<Engine::Material> GetGreyMat();

    // The node URL downloads run on; the game-play controller sets it when it exists.
    static inline std::function<Engine::Node*()> DownloadHost;
    static inline Engine::HttpOptions DownloadOptions{};

    static inline std::shared_ptr<Engine::Material> grayMaterial;
    // The cache lives as long as the process; tests that swap asset roots start it afresh.
    static void ForgetAtlasesForTests() { _spriteAtlas.clear(); }

private:
    static Engine::Routine Download(Engine::Ref<Engine::Image> image, std::string url);
    static void LogUndecodable(const std::string& url, const std::string& why);

    static std::map<SpritesType, std::shared_ptr<const Engine::SpriteAtlas>> _spriteAtlas;
};

}  // namespace GKIT
