/*
 * Fills the callback slots that the main window, the start-up entry and the sprite loader expose,
 * so those callers reach popups, bird and ticker without naming them. Connecting builds no bird or
 * ticker yet: each hook does its work when its owner calls it, with the nodes passed in then.
 */
#include "app/FeatureLinks.h"

#include "app/GameEntry.h"
#include "config/G.h"
#include "economy/EconomyPopups.h"
#include "economy/FxBird.h"
#include "economy/UIBulletScreen.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/res/ResMan.h"
#include "framework/res/SpritesUtill.h"
#include "gameplay/WindowGameMain.h"
#include "guides/PopupGuides.h"
#include "ui/PopupSetting.h"
#include "ui/UIMan.h"

namespace Game {

void ConnectFeatures() {
    static bool connected = false;
    if (connected) return;
    // Set before the connecting starts; a repeated call returns above and leaves the first hooks
    // in place.
    connected = true;

    ConnectGuides();
    ConnectEconomyPopups();

    WindowGameMain::Features& features = WindowGameMain::features;
    features.openSettings = [] { UIMan::Instance().OpenPopup<PopupSetting>(G::Address::PopupSetting); };
    features.bindBird = [](Engine::Node* host) {
        if (host) GKIT::ResMan::CreateUI<FxBird>(FxBird::kAddress, host);
    };
    features.showBird = [] {
        if (FxBird* bird = FxBird::Current()) bird->Show();
    };
    features.bindBulletScreen = [](Engine::Node* screenNode, Engine::Node* menuNode) {
        UIBulletScreen* screen = screenNode ? GKIT::ResMan::CreateUI<UIBulletScreen>(UIBulletScreen::kAddress, screenNode) : nullptr;
        if (screenNode) screenNode->SetActive(true);
        UIMenuItemBullet* menu = menuNode ? GKIT::UI::UIElementBase::Create<UIMenuItemBullet>(menuNode) : nullptr;
        if (!menu) return;
        // The handler outlives this call, so it holds a Ref and looks the ticker up at each
        // toggle; with no ticker the toggle does nothing.
        Engine::Ref<UIBulletScreen> ticker(screen);
        menu->OnValueChanged = [ticker](bool on) {
            UIBulletScreen* s = ticker.Get();
            if (!s) return;
            if (on) s->Show();
            else s->Hide();
        };
        // On at every launch, now that the toggle leads somewhere.
        menu->SetValue(true);
    };

    GameEntry::ShowUserAgreement = [](std::function<void(bool)> onUserAgree) {
        UIMan::Instance().ShowUserAgreement<PopupUserAgreement>(std::move(onUserAgree));
    };
    // Evaluated at each use: null while no UIMan exists.
    GKIT::SpritesUtill::DownloadHost = []() -> Engine::Node* {
        return UIMan::HasInstance() ? UIMan::Instance().GetNode() : nullptr;
    };
}

}  // namespace Game
