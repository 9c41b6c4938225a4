#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "framework/ui/ViewNeeds.h"
#include "ui/PopupBase.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Game {

class UIButton;

// The settings: the sound and music switches, the terms and privacy pages, the bound WeChat
// account (name, id, avatar) and its cancellation.
class PopupSetting final : public PopupBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr const char* kSoundOn = "btn_voice_on_01";
    static constexpr const char* kSoundOff = "btn_voice_off_01";
    static constexpr const char* kMusicOn = "btn_music_on_01";
    static constexpr const char* kMusicOff = "btn_music_off_01";
    static constexpr const char* kDefaultAvatar = "npc_a03";
    static constexpr const char* kDefaultName = "Plumory";
    static constexpr const char* kGameIdFormat = "phoneid: {0}";
    static constexpr const char* kMusicTrack = "bgm_1";
    static constexpr const char* kCancelledToast = "账号已成功注销，将在7日内审核";
    static constexpr const char* kNotBoundToast = "账号尚未登录，请先绑定微信";

    void OnCreateOver() override;
    void Init() override;

    void OnClickSound();
    void OnClickMusic();
    void OnClickCancel();

private:
    void UpdateIcons();
    void Bind(const Engine::Ref<UIButton>& button, void (PopupSetting::*action)());

    Engine::Ref<UIButton> _btnClose, _btnUser, _btnPrivacy, _btnCancel, _btnSound, _btnMusic;
    Engine::Ref<Engine::Text> _txtName, _txtGameId;
    Engine::Ref<Engine::Image> _icon;
};

// The consent overlay of the first start: the player accepts the terms and the privacy policy
// or leaves. Its link buttons are invisible touch areas over the links of its text.
class PopupUserAgreement final : public PopupBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();

    void OnCreateOver() override;
    void Init() override;
    void OnAccept();
    void OnRefuse();

    std::function<void(bool)> OnUserAgreeCallback;

private:
    Engine::Ref<UIButton> _btnOk, _btnExit, _btnTerms, _btnPrivacy1, _btnPrivacy2;
};

}  // namespace Game
