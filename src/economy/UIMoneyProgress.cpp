/*
 * Shows the balance once at Init and, below the withdrawal threshold, how far it has come. The
 * parts must have been looked up in OnCreateOver first; a missing one is skipped.
 */
#include "economy/UIMoneyProgress.h"

#include <algorithm>
#include <cstdint>

#include "economy/MoneyText.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "config/TextFormat.h"
#include "ui/UIButton.h"

namespace Game {

void UIMoneyProgress::OnCreateOver() {
    ViewBase::OnCreateOver();
    _txtMoney = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_money"));
    _txtProgress = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_progress"));
    _bar = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("bar"));
    _btnWithdrawal = Engine::Ref<UIButton>(FindUI<UIButton>("btn_withdrawal"));
    _moneyProgress = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("money_progress"));
}

void UIMoneyProgress::Init() {
    ViewBase::Init();
    _currentBalance = MoneyText::Shown(UserMan::Instance().UserMoney());
    if (Engine::Text* t = _txtMoney.Get()) t->SetText(TextFormat::Format(kMoneyFormat, _currentBalance));
    // Uses the same converted amount as the label, so text and decision agree. From 300 up the
    // progress part is hidden and the button gets no handler.
    if (_currentBalance >= targetBalance) {
        if (Engine::Node* n = _moneyProgress.Get()) n->SetActive(false);
        return;
    }
    // A balance of 75 fills a quarter; a negative one counts as 0.
    if (Engine::Image* bar = _bar.Get()) bar->SetFillAmount(std::max(_currentBalance, 0.0f) / targetBalance);
    // The 300 is written separately from targetBalance, so both must change together.
    if (Engine::Text* t = _txtProgress.Get())
        t->SetText(TextFormat::Format(kProgressFormat, {std::min(_currentBalance, targetBalance), int64_t{300}}));
    if (UIButton* b = _btnWithdrawal.Get()) AddButton(b, ButtonCallback::Member(this, &UIMoneyProgress::OnClickWithdrawal));
}

void UIMoneyProgress::OnClickWithdrawal() {
    // Checked at each tap, so the callback may be set after Init.
    if (OpenWithdrawal) OpenWithdrawal();
    else Vendor::Instance().OpenWithdraw();
}

}  // namespace Game
