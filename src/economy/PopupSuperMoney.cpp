/*
 * Runs two red-packet popups that work alike: OnCreateOver finds the buttons, Init wires them,
 * adds the money progress view and starts the wait for the close button. An accepted receive tap
 * passes Data and CloseOperation to RedPacketMan, each popup through its own method, and the
 * handler does not close the popup itself. Data is not filled here, so the opener has to set it
 * before the player can tap.
 */
#include "economy/PopupSuperMoney.h"

#include "economy/RedPacketMan.h"
#include "economy/UIMoneyProgress.h"
#include "engine/core/Node.h"
#include "config/G.h"
#include "ui/UIButton.h"

namespace Game {
namespace {

// The close button shows only after a while.
template <class P>
void HideCloseForAWhile(P* popup, UIButton* close) {
    // Without a close button there is nothing to bring back, so no delay is started.
    if (!close) return;
    close->GetNode()->SetActive(false);
    // The callback holds a Ref and tests it instead of keeping the raw pointer, because the button
    // may be gone when the time is up.
    Engine::Ref<UIButton> button(close);
    popup->Delay(G::InGame::redpackageButtonTime, [button] {
        if (UIButton* b = button.Get()) b->GetNode()->SetActive(true);
    });
}

}  // namespace

// ---------------------------------------------------------------- super

const GKIT::UI::ViewNeeds& PopupSuperMoney::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupSuperMoney", {{"btn_close", UIButton::kTypeName}, {"btn_receive", UIButton::kTypeName}, {"money_progress", ""}}, {}};
    return needs;
}

void PopupSuperMoney::OnCreateOver() {
    RewardPopupBase::OnCreateOver();
    _btnClose = Engine::Ref<UIButton>(Button("btn_close"));
    _btnReceive = Engine::Ref<UIButton>(Button("btn_receive"));
}

void PopupSuperMoney::Init() {
    RewardPopupBase::Init();
    if (UIButton* b = _btnClose.Get()) AddButton(b, ButtonCallback::Member(this, &PopupSuperMoney::OnClickClose));
    if (UIButton* b = _btnReceive.Get()) AddButton(b, ButtonCallback::Member(this, &PopupSuperMoney::OnClickReceive));
    if (Engine::Node* n = FindUI<Engine::Node>("money_progress"))
        _moneyProgress = Engine::Ref<UIMoneyProgress>(AddSubUI<UIMoneyProgress>(n));
    // The button already has its action by now, so it works as soon as it reappears.
    HideCloseForAWhile(this, _btnClose.Get());
}

void PopupSuperMoney::OnClickClose() { CloseOnce(); }

// When TakeAnswer returns false the tap is dropped and RedPacketMan is not called.
void PopupSuperMoney::OnClickReceive() {
    if (!TakeAnswer()) return;
    RedPacketMan::Instance().OnSuperReceive(Data, CloseOperation());
}

// ---------------------------------------------------------------- target

const GKIT::UI::ViewNeeds& PopupTargetMoney::Needs() {
    // The record button is looked up in OnCreateOver but not listed as a need; Init skips it when
    // the template has none.
    static const GKIT::UI::ViewNeeds needs{"PopupTargetMoney", {{"btn_close", UIButton::kTypeName}, {"btn_receive", UIButton::kTypeName}, {"money_progress", ""}}, {}};
    return needs;
}

void PopupTargetMoney::OnCreateOver() {
    RewardPopupBase::OnCreateOver();
    _btnClose = Engine::Ref<UIButton>(Button("btn_close"));
    _btnReceive = Engine::Ref<UIButton>(Button("btn_receive"));
    _btnRecord = Engine::Ref<UIButton>(Button("btn_record"));
}

void PopupTargetMoney::Init() {
    RewardPopupBase::Init();
    if (UIButton* b = _btnClose.Get()) AddButton(b, ButtonCallback::Member(this, &PopupTargetMoney::OnClickClose));
    if (UIButton* b = _btnReceive.Get()) AddButton(b, ButtonCallback::Member(this, &PopupTargetMoney::OnClickReceive));
    // The record button has an empty action.
    if (UIButton* b = _btnRecord.Get()) AddButton(b, ButtonCallback([] {}));
    if (Engine::Node* n = FindUI<Engine::Node>("money_progress"))
        _moneyProgress = Engine::Ref<UIMoneyProgress>(AddSubUI<UIMoneyProgress>(n));
    HideCloseForAWhile(this, _btnClose.Get());
}

void PopupTargetMoney::OnClickClose() { CloseOnce(); }

// Follows the same steps as the super packet but ends in OnTargetReceive, so the two kinds stay
// separate in RedPacketMan.
void PopupTargetMoney::OnClickReceive() {
    if (!TakeAnswer()) return;
    RedPacketMan::Instance().OnTargetReceive(Data, CloseOperation());
}

}  // namespace Game
