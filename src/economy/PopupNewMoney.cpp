/*
 * Drives three red-packet popups whose widgets are looked up in OnCreateOver and wired in Init, so
 * OnCreateOver has to run first. The two that offer a packet keep a copy of its RedpacketData; an
 * accepted tap passes that copy to RedPacketMan together with CloseOperation, and the handler does
 * not close the popup itself. TakeAnswer gates those taps, and a false result ends the handler
 * before anything is handed over. The third popup offers no packet: it reads the balance from
 * UserMan once, in Init, and its button only closes it.
 */
#include "economy/PopupNewMoney.h"

#include <algorithm>

#include "economy/MoneyText.h"
#include "economy/RedPacketMan.h"
#include "economy/UIMoneyProgress.h"
#include "engine/core/Node.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/UserMan.h"
#include "config/TextFormat.h"
#include "ui/UIButton.h"

namespace Game {
namespace {

// The scale is zeroed before the tween is made, so the panel grows from nothing to full size in
// the given seconds. A missing root just means no animation.
void BounceIn(Engine::Node* root, float seconds) {
    if (!root) return;
    root->SetLocalScale({0, 0, 0});
    Engine::DOScale(root, 1.0f, seconds).SetEase(Engine::Ease::OutBounce);
}

}  // namespace

// ---------------------------------------------------------------- new player

const GKIT::UI::ViewNeeds& PopupNewMoney::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupNewMoney", {{"root", ""}, {"btn_close", UIButton::kTypeName}, {"btn_reward", UIButton::kTypeName}, {"txt_money", "Text"}}, {}};
    return needs;
}

void PopupNewMoney::OnCreateOver() {
    RewardPopupBase::OnCreateOver();
    _root = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("root"));
    _btnClose = Engine::Ref<UIButton>(Button("btn_close"));
    _btnReward = Engine::Ref<UIButton>(Button("btn_reward"));
    _txtMoney = Engine::Ref<Engine::Text>(Label("txt_money"));
}

void PopupNewMoney::Init() {
    RewardPopupBase::Init();
    if (UIButton* b = _btnClose.Get()) AddButton(b, ButtonCallback::Member(this, &PopupNewMoney::OnClickClose));
    if (UIButton* b = _btnReward.Get()) AddButton(b, ButtonCallback::Member(this, &PopupNewMoney::OnClickReward));
}

void PopupNewMoney::OnOpen() {
    RewardPopupBase::OnOpen();
    BounceIn(_root.Get(), kBounceSeconds);
}

// The copy in Data is what OnClickReward later hands over, so this has to run before the player
// can tap the reward button. The label is written from the same value.
void PopupNewMoney::InitData(const RedpacketData& data) {
    Data = data;
    SetTextFitting(_txtMoney.Get(), MoneyText::F2(data.Config.value) + "元");
}

void PopupNewMoney::OnClickClose() { CloseOnce(); }

// Only an accepted tap finishes the tutorial: the event goes out after TakeAnswer agrees and
// before the packet is handed over. OnClickClose sends no such event.
void PopupNewMoney::OnClickReward() {
    if (!TakeAnswer()) return;
    SendEvent(kTutorialFinishEvent);
    RedPacketMan::Instance().OnNewReceive(Data, CloseOperation());
}

// ---------------------------------------------------------------- HuanChong

const GKIT::UI::ViewNeeds& PopupHuanChongMoney::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupHuanChongMoney", {{"btn_close", UIButton::kTypeName}, {"btn_reward", UIButton::kTypeName}, {"btn_reward2", UIButton::kTypeName}, {"btn_skip", UIButton::kTypeName}, {"money_progress", ""}}, {}};
    return needs;
}

void PopupHuanChongMoney::OnCreateOver() {
    RewardPopupBase::OnCreateOver();
    _btnClose = Engine::Ref<UIButton>(Button("btn_close"));
    _btnReward = Engine::Ref<UIButton>(Button("btn_reward"));
    _btnReward2 = Engine::Ref<UIButton>(Button("btn_reward2"));
    _btnSkip = Engine::Ref<UIButton>(Button("btn_skip"));
}

void PopupHuanChongMoney::Init() {
    RewardPopupBase::Init();
    if (UIButton* b = _btnClose.Get()) AddButton(b, ButtonCallback::Member(this, &PopupHuanChongMoney::OnClickClose));
    // Both reward buttons share this callback, so either one passes the same TakeAnswer check and
    // ends in OnComboDoubleReceive.
    const auto reward = ButtonCallback::Member(this, &PopupHuanChongMoney::OnClickReward);
    if (UIButton* b = _btnReward.Get()) AddButton(b, reward);
    if (UIButton* b = _btnReward2.Get()) AddButton(b, reward);
    if (UIButton* b = _btnSkip.Get()) AddButton(b, ButtonCallback::Member(this, &PopupHuanChongMoney::OnClickSkip));
    if (Engine::Node* n = FindUI<Engine::Node>("money_progress")) AddSubUI<UIMoneyProgress>(n);
}

void PopupHuanChongMoney::OnClickClose() { CloseWithHooksOnce(); }

void PopupHuanChongMoney::OnClickReward() {
    if (!TakeAnswer()) return;
    RedPacketMan::Instance().OnComboDoubleReceive(redpacketData, CloseOperation());
}

// Differs from OnClickReward only in calling OnComboReceive. Both pass the stored packet, so
// InitWithData must come before any tap.
void PopupHuanChongMoney::OnClickSkip() {
    if (!TakeAnswer()) return;
    RedPacketMan::Instance().OnComboReceive(redpacketData, CloseOperation());
}

// ---------------------------------------------------------------- HuanChong fail

const GKIT::UI::ViewNeeds& PopupHuanChongMoneyFail::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupHuanChongMoneyFail", {{"root", ""}, {"btn_continue", UIButton::kTypeName}, {"txt_info", "Text"}, {"progress_bar", "Image"}}, {}};
    return needs;
}

void PopupHuanChongMoneyFail::OnCreateOver() {
    RewardPopupBase::OnCreateOver();
    _root = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("root"));
    _btnClose = Engine::Ref<UIButton>(Button("btn_close"));
    _btnContinue = Engine::Ref<UIButton>(Button("btn_continue"));
    _txtInfo = Engine::Ref<Engine::Text>(Label("txt_info"));
    _progressBar = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("progress_bar"));
}

void PopupHuanChongMoneyFail::Init() {
    RewardPopupBase::Init();
    // The label and the bar use this one value, so they cannot disagree. A balance that changes
    // later is not picked up.
    const float money = MoneyText::Shown(UserMan::Instance().UserMoney());
    SetText(_txtInfo.Get(), TextFormat::Format(kInfoFormat, money));
    // A balance of 150 fills half the bar; 300 would give 1.0 but is held at kMaxFill, 0.97, which
    // is reached from 291 up. A negative balance gives an empty bar.
    if (Engine::Image* bar = _progressBar.Get()) bar->SetFillAmount(std::clamp(money / 300.0f, 0.0f, kMaxFill));
    // "btn_close" has no action; the player goes on with "btn_continue".
    if (UIButton* b = _btnContinue.Get())
        AddButton(b, ButtonCallback::Member(this, &PopupHuanChongMoneyFail::OnClickContinue));
}

void PopupHuanChongMoneyFail::OnOpen() {
    RewardPopupBase::OnOpen();
    BounceIn(_root.Get(), kBounceSeconds);
}

void PopupHuanChongMoneyFail::OnClickContinue() { CloseWithHooksOnce(); }

}  // namespace Game
