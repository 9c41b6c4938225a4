/*
 * Drives two popups: the settings and the first-start consent overlay. In both, OnCreateOver looks
 * up the named parts and keeps them as Refs, and Init then attaches the click actions, so
 * OnCreateOver has to run first. A part that was not found leaves an empty Ref, which is tested
 * before a listener or text is set. The sound, music and account state lives in SoundMan and
 * Vendor; the settings popup only changes it there and redraws from it. The consent overlay
 * reports the player's answer through OnUserAgreeCallback.
 */
#include "ui/PopupSetting.h"

#include "audio/SoundMan.h"
#include "config/TextFormat.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/res/SpritesUtill.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "ui/UIButton.h"
#include "ui/UIMan.h"

namespace Game {

namespace {

// Gives null for an empty Ref as well as for a button whose node carries no Image.
Engine::Image* ButtonImage(const Engine::Ref<UIButton>& button) {
    UIButton* b = button.Get();
    return b ? b->GetNode()->GetComponent<Engine::Image>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- settings

const GKIT::UI::ViewNeeds& PopupSetting::Needs() {
    // Built once, on the first call. These names are the ones OnCreateOver asks FindUI for, so a
    // rename has to be made in both places.
    static const GKIT::UI::ViewNeeds needs{"PopupSetting",
                                           {{"btn_close", "UIButton"},
                                            {"btn_user", "UIButton"},
                                            {"btn_privacy", "UIButton"},
                                            {"btn_cancel", "UIButton"},
                                            {"btn_sound", "UIButton"},
                                            {"btn_music", "UIButton"},
                                            {"txt_name", "Text"},
                                            {"txt_gameid", "Text"},
                                            {"icon", "Image"}},
                                           {}};
    return needs;
}

void PopupSetting::OnCreateOver() {
    PopupBase::OnCreateOver();
    auto button = [this](const char* name) { return Engine::Ref<UIButton>(FindUI<UIButton>(name)); };
    _btnClose = button("btn_close");
    _btnUser = button("btn_user");
    _btnPrivacy = button("btn_privacy");
    _btnCancel = button("btn_cancel");
    _btnSound = button("btn_sound");
    _btnMusic = button("btn_music");
    _txtName = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_name"));
    _txtGameId = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_gameid"));
    _icon = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("icon"));
}

// Goes through UIButton::AddListener, which holds a single action: binding again replaces the
// earlier one, and clicks inside the button's cool-down are dropped. The lambda holds a Ref
// instead of `this`, so a click that arrives after the popup is gone does nothing.
void PopupSetting::Bind(const Engine::Ref<UIButton>& button, void (PopupSetting::*action)()) {
    UIButton* b = button.Get();
    if (!b) return;
    Engine::Ref<PopupSetting> self(this);
    b->AddListener([self, action] {
        if (PopupSetting* p = self.Get()) (p->*action)();
    });
}

void PopupSetting::Init() {
    PopupBase::Init();
    // OnClose is the animated way out: it fires the close trigger when the animator's controller
    // knows it and otherwise closes as a plain window.
    Bind(_btnClose, &PopupSetting::OnClose);
    if (UIButton* b = _btnUser.Get()) b->AddListener([] { Vendor::Instance().OpenTermsURL(); });
    if (UIButton* b = _btnPrivacy.Get()) b->AddListener([] { Vendor::Instance().OpenPrivacyURL(); });
    Bind(_btnCancel, &PopupSetting::OnClickCancel);
    Bind(_btnSound, &PopupSetting::OnClickSound);
    Bind(_btnMusic, &PopupSetting::OnClickMusic);
    // The switches have to show the stored state from the start, not whatever pictures the
    // template carries.
    UpdateIcons();

    const bool business = UserMan::Instance().IsOpenBusiness();
    // Account cancellation is offered only while the business switch is on; the same flag decides
    // below whether account data is shown.
    if (UIButton* b = _btnCancel.Get()) b->GetNode()->SetActive(business);
    Vendor& vendor = Vendor::Instance();
    // Leaving here, or when no user info comes back, keeps the name, id and avatar of the
    // template.
    if (!business || !vendor.IsWXBind()) return;
    const auto info = vendor.GetWxUserInfo();
    if (!info) return;
    // A missing id is formatted as an empty string, so the label is still written.
    if (Engine::Text* t = _txtGameId.Get()) t->SetText(TextFormat::Format(kGameIdFormat, info->userId.value_or("")));
    if (Engine::Text* t = _txtName.Get()) t->SetText(info->wx_uname.value_or(""));
    // A download that fails, or a picture that cannot be shown, leaves the template's avatar.
    if (info->wx_uavatar && !info->wx_uavatar->empty())
        GKIT::SpritesUtill::SetSprite(_icon.Get(), *info->wx_uavatar);
}

// Takes both pictures from SoundMan's current flags and keeps no copy, so it has to run after a
// flag has changed; called before, it would draw the old state.
void PopupSetting::UpdateIcons() {
    const SoundMan& sound = SoundMan::Instance();
    GKIT::SpritesUtill::SetSprite(ButtonImage(_btnSound), sound.SoundEnabled() ? kSoundOn : kSoundOff,
                                  GKIT::SpritesType::SettingAtlas);
    GKIT::SpritesUtill::SetSprite(ButtonImage(_btnMusic), sound.MusicEnabled() ? kMusicOn : kMusicOff,
                                  GKIT::SpritesType::SettingAtlas);
}

void PopupSetting::OnClickSound() {
    SoundMan& sound = SoundMan::Instance();
    sound.SetSoundEnabled(!sound.SoundEnabled());
    UpdateIcons();
}

void PopupSetting::OnClickMusic() {
    SoundMan& sound = SoundMan::Instance();
    sound.SetMusicEnabled(!sound.MusicEnabled());
    // The flag was flipped just above, so this tests the new state: switching on starts the track
    // at once, switching off stops it.
    if (sound.MusicEnabled()) sound.PlayMusic(SoundMan::GetBGMKey(kMusicTrack), 0);
    else sound.StopMusic();
    UpdateIcons();
}

// Without a bound account this only shows a toast. With one it unbinds and puts the default name,
// an empty id and the default avatar on the open popup, because Init, which fills these fields, is
// not run again here.
void PopupSetting::OnClickCancel() {
    Vendor& vendor = Vendor::Instance();
    if (!vendor.IsWXBind()) {
        UIMan::Instance().Toast(kNotBoundToast);
        return;
    }
    vendor.WXUnbind();
    UIMan::Instance().Toast(kCancelledToast);
    if (Engine::Text* t = _txtGameId.Get()) t->SetText("");
    if (Engine::Text* t = _txtName.Get()) t->SetText(kDefaultName);
    GKIT::SpritesUtill::SetSprite(_icon.Get(), kDefaultAvatar, GKIT::SpritesType::SettingAtlas);
}

// ---------------------------------------------------------------- the agreement

const GKIT::UI::ViewNeeds& PopupUserAgreement::Needs() {
    // The names match the lookups in OnCreateOver; "root" and "btn_ok" also occur in the paths of
    // the picture table in Init.
    static const GKIT::UI::ViewNeeds needs{"PopupUserAgreement",
                                           {{"root", ""},
                                            {"btn_ok", "UIButton"},
                                            {"btn_exit", "UIButton"},
                                            {"btn_terms", "UIButton"},
                                            {"btn_privacy_1", "UIButton"},
                                            {"btn_privacy_2", "UIButton"}},
                                           {}};
    return needs;
}

// Only the buttons are kept. The panel and title pictures are looked up by path in Init, where
// they are needed once.
void PopupUserAgreement::OnCreateOver() {
    PopupBase::OnCreateOver();
    auto button = [this](const char* name) { return Engine::Ref<UIButton>(FindUI<UIButton>(name)); };
    _btnOk = button("btn_ok");
    _btnExit = button("btn_exit");
    _btnTerms = button("btn_terms");
    _btnPrivacy1 = button("btn_privacy_1");
    _btnPrivacy2 = button("btn_privacy_2");
}

void PopupUserAgreement::Init() {
    PopupBase::Init();
    // Accept and refuse go through this Ref, so a click after the overlay is gone is ignored. The
    // link buttons need no popup and capture nothing.
    Engine::Ref<PopupUserAgreement> self(this);
    if (UIButton* b = _btnOk.Get())
        b->AddListener([self] {
            if (PopupUserAgreement* p = self.Get()) p->OnAccept();
        });
    if (UIButton* b = _btnExit.Get())
        b->AddListener([self] {
            if (PopupUserAgreement* p = self.Get()) p->OnRefuse();
        });
    if (UIButton* b = _btnTerms.Get()) b->AddListener([] { Vendor::Instance().OpenTermsURL(); });
    // The text links to the privacy policy in two places, so both buttons open the same page.
    for (const auto* link : {&_btnPrivacy1, &_btnPrivacy2})
        if (UIButton* b = link->Get()) b->AddListener([] { Vendor::Instance().OpenPrivacyURL(); });
    // The links are drawn by the text; the buttons over them are invisible touch areas.
    for (const auto* link : {&_btnTerms, &_btnPrivacy1, &_btnPrivacy2})
        if (Engine::Image* image = ButtonImage(*link)) image->SetColor({1, 1, 1, 0});
    // The overlay is part of the UI root, which exists before the atlases load: its panel, title
    // and button take their pictures now, and keep their plain colours when the atlas is missing.
    const std::pair<const char*, const char*> pictures[] = {{"root", "panel"}, {"root/title_bg", "panel_title"}, {"root/btn_ok", "btn_green"}};
    // Paths are relative to the popup's own node. A path without a node or Image is skipped, and
    // the remaining pictures are still set.
    for (const auto& [path, sprite] : pictures) {
        Engine::Node* n = Find(path);
        Engine::Image* image = n ? n->GetComponent<Engine::Image>() : nullptr;
        if (!image) continue;
        GKIT::SpritesUtill::SetSprite(image, sprite, GKIT::SpritesType::CommonAtlas);
        if (image->GetSprite()) image->SetColor({1, 1, 1, 1});
    }
}

// The callback gets its answer before Close is called. It may be left unset, in which case the
// overlay simply closes.
void PopupUserAgreement::OnAccept() {
    if (OnUserAgreeCallback) OnUserAgreeCallback(true);
    Close();
}

// Does not close the overlay: what follows a refusal is up to the callback, and until it acts the
// player can still accept.
void PopupUserAgreement::OnRefuse() {
    if (OnUserAgreeCallback) OnUserAgreeCallback(false);
}

}  // namespace Game
