// The settings popup without a host account and with the desktop host's one, and the agreement
// overlay's buttons.

#include "UIFixture.h"

#include "app/FeatureLinks.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/UserBusiness.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "ui/PopupSetting.h"
#include "ui/UIButton.h"

namespace {

using namespace Game;

// Reports the business as open, which is what makes the popup show its cancel button and the
// account's data. Money requests do nothing and the handler is dropped, so no amount ever arrives
// during a test.
class OpenBusiness final : public UserBusiness {
public:
    void SetMoneyHandler(std::function<void(float)>) override {}
    void FetchMoney() override {}
    bool IsOpenBusiness() override { return true; }
    std::optional<Engine::DateTime> ServerDate() override { return std::nullopt; }
};

// Sends the down and up pair of a real touch. The null check returns from this helper only, so the
// calling test goes on after a failure.
void Press(UIButton* button) {
    ASSERT_NE(button, nullptr);
    button->OnPointerDown({});
    button->OnPointerUp({});
}

class SettingsPopup : public UIFixture {
protected:
    // The popups are closed while the user manager is still running. Its shutdown then keeps a
    // business set by one test from reaching the next.
    void TearDown() override {
        ui->CloseAllPopups();
        UserMan::Instance().Shutdown();
        UIFixture::TearDown();
    }
    // A function that returns a value cannot use ASSERT, so a failed open is only recorded here
    // and callers must check for null themselves. The half second lets the opening finish.
    PopupSetting* Open() {
        auto* popup = ui->OpenPopup<PopupSetting>(G::Address::PopupSetting);
        EXPECT_NE(popup, nullptr);
        runtime.RunFor(0.5);
        return popup;
    }
    // A missing image or sprite gives an empty name, so the comparison fails with a message
    // instead of crashing.
    static std::string SpriteOf(Engine::Image* image) { return image && image->GetSprite() ? image->GetSprite()->name : ""; }
};

TEST_F(SettingsPopup, InABlankPackageCancellationIsHiddenAndTheCardKeepsItsTemplateTexts) {
    // Shut down and started again with no business set, so the manager answers that business is
    // closed, which the assertion below confirms before the popup is opened.
    UserMan::Instance().Shutdown();
    UserMan::Instance().Init();
    ASSERT_FALSE(UserMan::Instance().IsOpenBusiness());
    PopupSetting* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->FindUI<Engine::Node>("btn_cancel")->ActiveSelf());
    EXPECT_EQ(popup->FindUI<Engine::Text>("txt_name")->GetText(), "Plumory");
    EXPECT_EQ(popup->FindUI<Engine::Text>("txt_gameid")->GetText(), "未绑定微信");
    EXPECT_EQ(SpriteOf(popup->FindUI<Engine::Image>("icon")), "npc_a03");
}

TEST_F(SettingsPopup, AnAvatarThatCannotBeFetchedLeavesTheTemplatesPictureAndNothingWaits) {
    ConnectFeatures();  // the node avatar downloads run on
    UserMan::Instance().Shutdown();
    // Set between Shutdown and Init, so the manager already has its business when it starts.
    UserMan::Instance().SetBusiness(std::make_shared<OpenBusiness>());
    UserMan::Instance().Init();
    PopupSetting* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->FindUI<Engine::Node>("btn_cancel")->ActiveSelf());
    EXPECT_EQ(popup->FindUI<Engine::Text>("txt_gameid")->GetText(), "phoneid: 10001");
    // The desktop host's avatar lies on a domain that does not resolve.
    for (int i = 0; i < 120; ++i) runtime.Frame(1.0 / 60);
    // After 120 frames of 1/60 s, two seconds in all, the icon is still the sprite seen in a blank
    // package.
    EXPECT_EQ(SpriteOf(popup->FindUI<Engine::Image>("icon")), "npc_a03");
}

TEST_F(SettingsPopup, CancellingWithoutABoundAccountOnlySaysSo) {
    // With the business open the desktop host has an account bound; cancelling twice meets it
    // once bound and once not.
    UserMan::Instance().Shutdown();
    UserMan::Instance().SetBusiness(std::make_shared<OpenBusiness>());
    UserMan::Instance().Init();
    std::vector<std::string> toasts;
    // Records each toast's text in order, so the first cancel can be read from the front of the
    // list and the second from the back.
    UIMan::ToastObserver = [&](const std::string& msg) { toasts.push_back(msg); };
    PopupSetting* popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->OnClickCancel();
    EXPECT_EQ(popup->FindUI<Engine::Text>("txt_name")->GetText(), PopupSetting::kDefaultName);
    EXPECT_EQ(SpriteOf(popup->FindUI<Engine::Image>("icon")), PopupSetting::kDefaultAvatar);
    // Runs only if the first cancel left no account bound. The name is first changed to a text of
    // the test's own, because the first cancel already wrote the default one and writing it again
    // would not show.
    if (!Vendor::Instance().IsWXBind()) {
        popup->FindUI<Engine::Text>("txt_name")->SetText("kept");
        popup->OnClickCancel();
        EXPECT_EQ(popup->FindUI<Engine::Text>("txt_name")->GetText(), "kept") << "nothing changes without an account";
        EXPECT_EQ(toasts.back(), PopupSetting::kNotBoundToast);
    }
    EXPECT_EQ(toasts.front(), PopupSetting::kCancelledToast);
    // The observer is static and refers to the local list above, so it must not outlive this test.
    UIMan::ToastObserver = nullptr;
}

TEST_F(SettingsPopup, TheAgreementsLinksAreInvisibleAndRefusingLeavesItUp) {
    // Keeps each answer in order, so comparing the whole list also catches a callback that runs
    // twice for one press.
    std::vector<bool> answers;
    ui->ShowUserAgreement<PopupUserAgreement>([&](bool agreed) { answers.push_back(agreed); });
    Engine::Node* overlay = ui->privacyNode.Get();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->ActiveInHierarchy());
    for (const char* link : {"root/links/btn_terms", "root/links/btn_privacy_1", "root/footer/btn_privacy_2"}) {
        Engine::Node* n = overlay->Find(link);
        ASSERT_NE(n, nullptr) << link;
        EXPECT_EQ(n->GetComponent<Engine::Image>()->GetColor().a, 0.0f) << link << " is an invisible touch area";
    }
    EXPECT_EQ(SpriteOf(overlay->Find("root")->GetComponent<Engine::Image>()), "panel") << "the panel takes its picture";

    Press(overlay->Find("root/btn_exit")->GetComponent<UIButton>());
    EXPECT_EQ(answers, std::vector<bool>{false});
    // A second is given for any closing to take effect, so an overlay that only starts to leave
    // after the refusal is caught too.
    runtime.RunFor(1);
    EXPECT_TRUE(ui->privacyNode && ui->privacyNode->ActiveInHierarchy()) << "refusing leaves the overlay up";
    Press(overlay->Find("root/btn_ok")->GetComponent<UIButton>());
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    runtime.RunFor(1);
    // Read again through the handle rather than through overlay, since accepting may destroy the
    // node. An empty handle and an inactive node both count as closed.
    EXPECT_FALSE(ui->privacyNode && ui->privacyNode->ActiveInHierarchy()) << "accepted, it is closed";
}

}  // namespace
