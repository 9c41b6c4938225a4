/*
 * Wires the login popup's buttons and lets a login through only while the agreement is ticked. A
 * login tap passes its checks, raises _loggingIn and sends one bind request; OnLoginAnswer lowers
 * the flag, shows the host's message and closes the popup on success. OnCreateOver has to run
 * before Init, because Init already switches the icon that OnCreateOver looks up.
 */
#include "economy/PopupWeixin.h"

#include "engine/core/Node.h"
#include "sdk/Vendor.h"
#include "ui/UIButton.h"
#include "ui/UIMan.h"

namespace Game {

const GKIT::UI::ViewNeeds& PopupWeixin::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupWeixin",
                                           {{"btn_login", "UIButton"},
                                            {"btn_agree", "UIButton"},
                                            {"agree_icon", ""},
                                            {"btn_user", "UIButton"},
                                            {"btn_privacy", "UIButton"},
                                            {"background", "UIButton"}},
                                           {}};
    return needs;
}

void PopupWeixin::OnCreateOver() {
    EconomyPopup::OnCreateOver();
    _agreeIcon = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("agree_icon"));
}

void PopupWeixin::Init() {
    EconomyPopup::Init();
    auto bind = [this](const char* name, void (PopupWeixin::*method)()) {
        // A button the view lacks is skipped, and the others still get their handlers.
        if (auto* b = FindUI<UIButton>(name)) AddButton(b, ButtonCallback::Member(this, method));
    };
    bind("btn_login", &PopupWeixin::OnClickLogin);
    bind("btn_agree", &PopupWeixin::OnClickAgree);
    bind("btn_user", &PopupWeixin::OnClickUser);
    bind("btn_privacy", &PopupWeixin::OnClickPrivacy);
    bind("background", &PopupWeixin::OnClickBackground);
    // The flag starts set and is toggled once: the popup opens with the agreement unticked.
    OnClickAgree();
}

void PopupWeixin::OnClickAgree() {
    _agree = !_agree;
    if (Engine::Node* icon = _agreeIcon.Get()) icon->SetActive(_agree);
}

void PopupWeixin::OnClickLogin() {
    if (Closing()) return;
    if (!_agree) {
        UIMan::Instance().Toast(kAgreeFirst);
        return;
    }
    // Checked after the agreement, so an unticked box brings up the toast even while a login is
    // pending.
    if (_loggingIn) return;
    // Raised before the request: if the answer came inside the WXBind call, raising it afterwards
    // would leave it set and block later logins.
    _loggingIn = true;
    Engine::Ref<PopupWeixin> self(this);
    Vendor::Instance().WXBind([self](bool isSuccess, const std::string& message) {
        if (PopupWeixin* popup = self.Get()) popup->OnLoginAnswer(isSuccess, message);
    });
}

void PopupWeixin::OnLoginAnswer(bool isSuccess, const std::string& message) {
    _loggingIn = false;
    if (Closing()) return;
    UIMan::Instance().Toast(message);
    if (isSuccess) CloseOnce();
}

void PopupWeixin::OnClickUser() { Vendor::Instance().OpenTermsURL(); }

void PopupWeixin::OnClickPrivacy() { Vendor::Instance().OpenPrivacyURL(); }

void PopupWeixin::OnClickBackground() { CloseOnce(); }

}  // namespace Game
