/*
 * Two reward popups that close themselves on a timer. PopupMoney gets its data through InitData,
 * which picks the display time, lets Describe build the text, writes it to the label found in
 * OnCreateOver and starts the closing timer. PopupMoneySuccess takes no data and starts its timer
 * in Init.
 */
#include "economy/PopupMoney.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "economy/MoneyText.h"
#include "economy/RedPacketMan.h"
#include "engine/ui/Text.h"
#include "config/TextFormat.h"

namespace Game {
namespace {

// The first parameter as a whole number of balls: any integer or floating type; none gives 1.
int64_t BallsLeft(const std::vector<std::any>& paraments) {
    if (paraments.empty()) return 1;
    const std::any& a = paraments.front();
    double n = 1;
    // any_cast matches the exact type only, so each number type is tried in turn. Any other type
    // leaves n at 1.
    if (const int* v = std::any_cast<int>(&a)) n = *v;
    else if (const int64_t* v = std::any_cast<int64_t>(&a)) n = static_cast<double>(*v);
    else if (const long* v = std::any_cast<long>(&a)) n = static_cast<double>(*v);
    else if (const float* v = std::any_cast<float>(&a)) n = *v;
    else if (const double* v = std::any_cast<double>(&a)) n = *v;
    // NaN and infinity are turned away before the cast to an integer. After that 2.7 gives 2, and
    // 0 or -3 gives 1.
    if (!std::isfinite(n)) return 1;
    // A count beyond any board is host damage; it is held where the text still fits.
    return static_cast<int64_t>(std::clamp(std::floor(n), 1.0, 99999.0));
}

}  // namespace

const GKIT::UI::ViewNeeds& PopupMoney::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupMoney", {{"txt_rewards", "Text"}}, {}};
    return needs;
}

void PopupMoney::OnCreateOver() {
    RewardPopupBase::OnCreateOver();
    _txtRewards = Engine::Ref<Engine::Text>(Label("txt_rewards"));
}

std::string PopupMoney::Describe(const std::string& moneyNum, PopupMoneyType type, const std::vector<std::any>& paraments,
                                 const std::string& current) {
    const std::string money = MoneyText::FromHost(moneyNum);
    switch (type) {
        case PopupMoneyType::Common: return TextFormat::Format(kCommonFormat, money);
        // The one wording with two values: the balls fill {0} and the money {1}, while the others
        // put the money in {0}.
        case PopupMoneyType::Guide: return TextFormat::Format(kGuideFormat, {BallsLeft(paraments), money});
        case PopupMoneyType::Money:
        case PopupMoneyType::HuanChong: return TextFormat::Format(kMoneyFormat, money);
        case PopupMoneyType::Task: return TextFormat::Format(kTaskFormat, money);
    }
    // Reached by a type that matches no case above.
    return current;
}

void PopupMoney::InitData(const std::string& moneyNum, PopupMoneyType type, std::vector<std::any> paraments) {
    displayTime = type == PopupMoneyType::Guide ? kGuideDisplaySeconds : kDisplaySeconds;
    // The old text goes in as the fallback, so a type without a wording leaves describe as it was.
    describe = Describe(moneyNum, type, paraments, describe);
    // The fly starts at 0.1 seconds, well before the popup closes at 2.
    if (PlaysFly(type)) Delay(kFlyDelaySeconds, [] { RedPacketMan::Instance().ShowFXRedpacketFly(); });
    SetText(_txtRewards.Get(), describe);
    // The timer holds a Ref and tests it when it fires, as the popup may be gone by then.
    Engine::Ref<PopupMoney> self(this);
    Delay(displayTime, [self] {
        if (PopupMoney* popup = self.Get()) popup->CloseOnce();
    });
}

// ---------------------------------------------------------------- withdrawal confirmation

void PopupMoneySuccess::OnCreateOver() {
    RewardPopupBase::OnCreateOver();
    // Looked up, not written: the picture says it all.
    _txtMoney = Engine::Ref<Engine::Text>(Label("txt_money"));
}

void PopupMoneySuccess::Init() {
    RewardPopupBase::Init();
    Engine::Ref<PopupMoneySuccess> self(this);
    Delay(kDisplaySeconds, [self] {
        if (PopupMoneySuccess* popup = self.Get()) popup->CloseOnce();
    });
}

}  // namespace Game
