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
#include "framework/res/Material.h"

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

// What SpritesUtill can put a sprite on: an image with a sprite and a material.
template <class T>
concept SpriteTarget = requires(T& image, std::shared_ptr<const Engine::Sprite> sprite) {
    image.SetSprite(sprite);
};
template <class T>
concept MaterialTarget = requires(T& image, MaterialHandle material) {
    image.SetMaterial(material);
    image.SetMaterialDirty();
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
    template <SpriteTarget TImage>
    static void SetSprite(TImage* image, const std::string& key, SpritesType kind);

    // Downloads the picture at `url` and sets it, whole, as the image's sprite. The download runs
    // as a routine on the game-play controller's node (DownloadHost); a network failure leaves the
    // image as it was. Nothing is cached: every call downloads again.
    template <SpriteTarget TImage>
    static void SetSprite(TImage* image, const std::string& url);

    template <MaterialTarget TImage>
    static void SetUIGray(TImage* image) {
        if (!image) return;
        image->SetMaterial(GetGreyMat());
        image->SetMaterialDirty();
    }
    static MaterialHandle GetGreyMat();

    // The node URL downloads run on; the game-play controller sets it when it exists.
    static inline std::function<Engine::Node*()> DownloadHost;
    static inline Engine::HttpOptions DownloadOptions{};

    static inline MaterialHandle grayMaterial;
    // The cache lives as long as the process; tests that swap asset roots start it afresh.
    static void ForgetAtlasesForTests() { _spriteAtlas.clear(); }

private:
    template <class TImage>
    static Engine::Routine Download(Engine::Ref<TImage> image, std::string url);
    static void LogUndecodable(const std::string& url, const std::string& why);

    static std::map<SpritesType, std::shared_ptr<const Engine::SpriteAtlas>> _spriteAtlas;
};

template <SpriteTarget TImage>
void SpritesUtill::SetSprite(TImage* image, const std::string& key, SpritesType kind) {
    if (!AtlasAddress(kind)) return;
    auto atlas = Atlas(kind);
    if (image) image->SetSprite(atlas ? atlas->GetSprite(key) : nullptr);
}

template <SpriteTarget TImage>
void SpritesUtill::SetSprite(TImage* image, const std::string& url) {
    if (!image) return;
    Engine::Node* host = DownloadHost ? DownloadHost() : nullptr;
    if (!host) {
        Engine::Log::Warning("SpritesUtill: no game-play controller to download " + url + " on");
        return;
    }
    Engine::StartRoutine(host, Download(Engine::Ref<TImage>(image), url));
}

template <class TImage>
Engine::Routine SpritesUtill::Download(Engine::Ref<TImage> image, std::string url) {
    Engine::HttpHandle op = Engine::Http::Instance().Get(url, {}, DownloadOptions);
    // A named awaiter: GCC 12 destroys a temporary awaiter's captured lambda twice.
    Engine::WaitUntil answered([op] { return op->IsDone(); });
    co_await answered;
    const Engine::HttpResponse& response = op->Response();
    if (!response.ok) co_return;
    std::string why;
    auto picture = Engine::ImageData::Decode(response.body, &why);
    if (!picture) {
        LogUndecodable(url, why);
        co_return;
    }
    if (image) image->SetSprite(Engine::Sprite::WholeImage(std::move(picture), url));
}

}  // namespace GKIT
