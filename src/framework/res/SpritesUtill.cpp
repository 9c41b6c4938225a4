/*
 * Puts pictures on images from two sources, preloaded atlases and downloads by URL. An atlas is
 * found from kind to address to ResMan and remembered per kind, so its label must be loaded before
 * the first request. A download runs as a routine started on the node DownloadHost supplies and
 * sets the sprite once the response is decoded. Greying leaves the sprite alone and swaps the
 * material.
 */
#include "framework/res/SpritesUtill.h"

#include "framework/res/ResMan.h"

namespace {
constexpr const char* kGreyShader = "UI/Default Grey";
}

namespace GKIT {

std::map<SpritesType, std::shared_ptr<const Engine::SpriteAtlas>> SpritesUtill::_spriteAtlas;

std::optional<std::string> SpritesUtill::AtlasAddress(SpritesType kind) {
    switch (kind) {
        case SpritesType::CommonAtlas: return "common/atlas_common";
        case SpritesType::SettingAtlas: return "uipanel/popup_setting/atlas_setting";
        case SpritesType::TaskAtlas: return "uipanel/popup_task/atlas_task";
        case SpritesType::SignInAtlas: return "uipanel/popup_sign_in/atlas_signin";
        default: return std::nullopt;
    }
}

std::shared_ptr<const Engine::SpriteAtlas> SpritesUtill::Atlas(SpritesType kind) {
    if (auto it = _spriteAtlas.find(kind); it != _spriteAtlas.end()) return it->second;
    const auto address = AtlasAddress(kind);
    if (!address) return nullptr;
    auto atlas = ResMan::LoadSpriteAtlas(*address);
    // A null result is remembered too, so later calls for that kind return it without looking
    // again.
    _spriteAtlas[kind] = atlas;
    return atlas;
}

std::shared_ptr<Engine::Material> SpritesUtill::GetGreyMat() {
    // Made once and shared; while the shader is absent the result is null and the next call tries
    // again.
    if (!grayMaterial && Engine::Material::ShaderByName(kGreyShader)) grayMaterial = Engine::Material::Create(kGreyShader);
    return grayMaterial;
}

void SpritesUtill::SetUIGray(Engine::Image* image) {
    if (image) image->SetMaterial(GetGreyMat());
}

void SpritesUtill::SetSprite(Engine::Image* image, const std::string& key, SpritesType kind) {
    // A kind with no address leaves the image as it was, whereas an atlas that is not found sets a
    // null sprite.
    if (!AtlasAddress(kind)) return;
    auto atlas = Atlas(kind);
    if (image) image->SetSprite(atlas ? atlas->GetSprite(key) : nullptr);
}

void SpritesUtill::SetSprite(Engine::Image* image, const std::string& url) {
    if (!image) return;
    Engine::Node* host = DownloadHost ? DownloadHost() : nullptr;
    if (!host) {
        Engine::Log::Warning("SpritesUtill: no game-play controller to download " + url + " on");
        return;
    }
    Engine::StartRoutine(host, Download(Engine::Ref<Engine::Image>(image), url));
}

// The URL is taken by value because the routine outlives the call that started it, and a reference
// could dangle after the first wait.
Engine::Routine SpritesUtill::Download(Engine::Ref<Engine::Image> image, std::string url) {
    Engine::HttpHandle op = Engine::Http::Instance().Get(url, {}, DownloadOptions);
    // A named awaiter: GCC 12 destroys a temporary awaiter's captured lambda twice.
    Engine::WaitUntil answered([op] { return op->IsDone(); });
    co_await answered;
    const Engine::HttpResponse& response = op->Response();
    // A failed request leaves the current sprite in place.
    if (!response.ok) co_return;
    std::string why;
    auto picture = Engine::ImageData::Decode(response.body, &why);
    if (!picture) {
        LogUndecodable(url, why);
        co_return;
    }
    // The image may have been destroyed while the request ran, which empties the Ref.
    if (image) image->SetSprite(Engine::Sprite::WholeImage(std::move(picture), url));
}

void SpritesUtill::LogUndecodable(const std::string& url, const std::string& why) {
    Engine::Log::Warning("SpritesUtill: the picture from " + url + " cannot be shown: " + why);
}

}  // namespace GKIT
