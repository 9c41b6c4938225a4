/*
 * Shows one reward as an icon and an amount, and grants it on the first press of either button.
 * OnCreateOver looks the widgets up and Init ties both buttons to the same handler, so Init has to
 * come second. InitData stores the type that OnClickReward later grants by; the amount is for
 * display and does not change what is granted.
 */
#include "gameplay/PopupRewardProps.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/res/SpritesUtill.h"
#include "gameplay/GameController.h"
#include "player/UserMan.h"
#include "config/TextFormat.h"
#include "ui/UIButton.h"

namespace Game {

// Lists the widgets by name and type; the names and types must match the lookups in OnCreateOver.
// The static keeps the returned reference valid after the call.
const GKIT::UI::ViewNeeds& PopupRewardProps::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupRewardProps",
                                           {{"btn_close", UIButton::kTypeName},
                                            {"btn_reward", UIButton::kTypeName},
                                            {"icon", "Image"},
                                            {"txt_num", "Text"}},
                                           {}};
    return needs;
}

void PopupRewardProps::OnCreateOver() {
    PopupBase::OnCreateOver();
    _btnClose = Engine::Ref<UIButton>(FindUI<UIButton>("btn_close"));
    _btnReward = Engine::Ref<UIButton>(FindUI<UIButton>("btn_reward"));
    _icon = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("icon"));
    _txtNum = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_num"));
    // A missing icon or label is not logged here; InitData just skips the one that is null.
    if (!_btnClose || !_btnReward)
        Engine::Log::Error("PopupRewardProps: the binder lacks btn_close or btn_reward (UIButton)");
}

void PopupRewardProps::Init() {
    PopupBase::Init();
    // A missing button is passed over, so the other one can still grant and close.
    for (const auto& button : {_btnClose, _btnReward})
        if (UIButton* b = button.Get()) AddButton(b, ButtonCallback::Member(this, &PopupRewardProps::OnClickReward));
}

const char* PopupRewardProps::IconName(RewardType type) {
    switch (type) {
        case RewardType::Hammer: return "hammer";
        case RewardType::Bomb: return "bomb";
        case RewardType::Cash:
        case RewardType::CashOut:
        // The three money kinds leave the switch and share the icon returned below.
        case RewardType::Money: break;
    }
    return "money";
}

std::optional<std::string> PopupRewardProps::NumText(RewardType type, float num) {
    switch (type) {
        case RewardType::Hammer:
        case RewardType::Bomb: return TextFormat::Format("+{0}", num);
        case RewardType::Money: return TextFormat::Format("+{0}元", num);
        case RewardType::Cash: return TextFormat::Format("{0}", num);
        case RewardType::CashOut: break;
    }
    return std::nullopt;
}

void PopupRewardProps::InitData(RewardType type, float num) {
    _type = type;
    _num = num;
    if (Engine::Image* icon = _icon.Get()) {
        GKIT::SpritesUtill::SetSprite(icon, IconName(type), GKIT::SpritesType::CommonAtlas);
        // The native size comes from the sprite, so the icon keeps its size when none is set.
        if (icon->GetSprite()) icon->SetNativeSize();
    }
    if (auto text = NumText(type, num))
        if (Engine::Text* label = _txtNum.Get()) label->SetText(*text);
}

void PopupRewardProps::OnClickReward() {
    // Both buttons share one reward: a second press while the popup closes grants nothing more.
    if (_granted) return;
    // Set before the grant and before Close, so a press that arrives during either is already
    // refused.
    _granted = true;
    switch (_type) {
        case RewardType::Hammer: UserMan::Instance().AddHammmerNum(1); break;
        case RewardType::Bomb: UserMan::Instance().AddBombNum(1); break;
        case RewardType::Cash:
        case RewardType::Money:
            // Without a controller a money reward plays nothing and the popup still closes.
            if (GameController* controller = GameController::Instance()) controller->ShowRedPacket();
            break;
        case RewardType::CashOut: break;
    }
    Close();
}

}  // namespace Game
