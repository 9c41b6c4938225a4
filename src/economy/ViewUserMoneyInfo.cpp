/*
 * Writes the balance, its percentage and its bar from one capped amount, so the three agree with
 * each other. OnCreateOver must have found the widgets before InitWithData, which passes over
 * those it does not have.
 */
#include "economy/ViewUserMoneyInfo.h"

#include <algorithm>

#include "economy/MoneyText.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "config/TextFormat.h"

namespace Game {

void ViewUserMoneyInfo::OnCreateOver() {
    ViewBase::OnCreateOver();
    _txtMoney = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_money"));
    _txtProgress = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_progress"));
    _bar = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("bar"));
}

void ViewUserMoneyInfo::InitWithData(float money, float total) {
    money = std::min(MoneyText::Shown(money), total);
    // The test keeps a total of 0 out of the division. A shown 30 out of 200 gives 0.15, written
    // as 15.00%.
    const float share = total > 0 ? money / total : 0.0f;
    if (Engine::Text* t = _txtMoney.Get()) t->SetText(TextFormat::Format(kMoneyFormat, money));
    if (Engine::Text* t = _txtProgress.Get()) t->SetText(TextFormat::Format(kPercentFormat, share * 100.0f));
    if (Engine::Image* bar = _bar.Get()) bar->SetFillAmount(share);
}

}  // namespace Game
