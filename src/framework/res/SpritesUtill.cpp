#include "framework/res/SpritesUtill.h"

#include "framework/res/ResMan.h"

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
    _spriteAtlas[kind] = atlas;
    return atlas;
}

MaterialHandle SpritesUtill::GetGreyMat() {
    if (!grayMaterial && MaterialHooks::MaterialFromShader) grayMaterial = MaterialHooks::MaterialFromShader("UI/Default Grey");
    return grayMaterial;
}

void SpritesUtill::LogUndecodable(const std::string& url, const std::string& why) {
    Engine::Log::Warning("SpritesUtill: the picture from " + url + " cannot be shown: " + why);
}

}  // namespace GKIT
