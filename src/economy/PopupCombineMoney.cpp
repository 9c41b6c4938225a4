/*
 * Fills the merge offer's popup from one RedpacketData and the player's record, then hands the
 * player's choice to RedPacketMan. InitWithData sets the amount, shows or hides the optional
 * lines, may raise the user level, and last fits the panel to the lines left visible. The stored
 * offer is what the two button handlers pass on, together with the popup's close operation, so
 * InitWithData has to run before a tap.
 */
#include "economy/PopupCombineMoney.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "economy/MoneyText.h"
#include "economy/RedPacketMan.h"
#include "economy/ViewUserLevelInfo.h"
#include "economy/ViewUserMoneyInfo.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "config/GameConfig.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "config/TextFormat.h"
#include "ui/UIButton.h"

namespace Game {

const GKIT::UI::ViewNeeds& PopupCombineMoney::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupCombineMoney", {{"btn_receive", UIButton::kTypeName}, {"btn_reward", UIButton::kTypeName}, {"txt_money", "Text"}, {"txt_rest_info", "Text"}, {"money_progress", ""}, {"level_info", ""}, {"anti_addictive", ""}}, {}};
    return needs;
}

void PopupCombineMoney::OnCreateOver() {
    RewardPopupBase::OnCreateOver();
    // The root is not among the needs above; without it FitPanelToLines leaves the layout as it
    // is.
    _root = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("root"));
    _btnClose = Engine::Ref<UIButton>(Button("btn_close"));
    _btnReceive = Engine::Ref<UIButton>(Button("btn_receive"));
    _btnReward = Engine::Ref<UIButton>(Button("btn_reward"));
    _txtMoney = Engine::Ref<Engine::Text>(Label("txt_money"));
    _txtRestInfo = Engine::Ref<Engine::Text>(Label("txt_rest_info"));
    _antiAddictive = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("anti_addictive"));
    _moneyProgress = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("money_progress"));
    _levelInfo = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("level_info"));
}

void PopupCombineMoney::Init() {
    RewardPopupBase::Init();
    // "btn_close" has no action: the popup is left through one of the two buttons below.
    if (UIButton* b = _btnReceive.Get()) AddButton(b, ButtonCallback::Member(this, &PopupCombineMoney::OnClickReceive));
    if (UIButton* b = _btnReward.Get()) AddButton(b, ButtonCallback::Member(this, &PopupCombineMoney::OnClickReward));
}

void PopupCombineMoney::InitWithData(const RedpacketData& data) {
    redpacketData = data;
    const double value = MoneyText::Shown(data.Config.value);
    SetTextFitting(_txtMoney.Get(), MoneyText::F2(value) + "元");

    UserMan& user = UserMan::Instance();
    const float money = MoneyText::Shown(user.UserMoney());
    // What is left counts this packet as taken: with 120.50 in the account and an offer of 1.87,
    // it is 300 - 120.50 - 1.87 = 177.63. Past the limit it stays at 0.
    float rest = std::max((kWithdrawalLimit - money) - static_cast<float>(value), 0.0f);
    // The rest is an amount of money: shown to the cent, not with the float's stray digits.
    rest = std::round(rest * 100.0f) / 100.0f;
    // The test follows the rounding, so a rest below half a cent hides the progress instead of
    // showing a rest of 0.
    if (rest > 0) {
        if (Engine::Node* n = _moneyProgress.Get()) {
            n->SetActive(true);
            _moneyInfo = Engine::Ref<ViewUserMoneyInfo>(AddSubUI<ViewUserMoneyInfo>(n));
            if (ViewUserMoneyInfo* info = _moneyInfo.Get()) info->InitWithData(money, kWithdrawalLimit);
        }
        // The 300 is kWithdrawalLimit as a whole number, so the two have to change together.
        SetText(_txtRestInfo.Get(), TextFormat::Format(kRestFormat, {rest, int64_t{300}}));
        if (Engine::Text* t = _txtRestInfo.Get()) Show(t->GetNode(), true);
    } else {
        Show(_moneyProgress.Get(), false);
        if (Engine::Text* t = _txtRestInfo.Get()) Show(t->GetNode(), false);
    }

    Show(_antiAddictive.Get(), data.Config.antiMode);

    UserData& record = user.UserData();
    const GameConfig* config = GameConfig::Instance();
    // Null at the last configured level or without a configuration; both end in the branch that
    // hides the level line.
    const UserLevelConfig* next = config ? config->userLevels.Get(record.userLevel + 1) : nullptr;
    if (next && record.userLevelExp >= next->value && !Vendor::Instance().IsUserReachLevelLimit()) {
        // One level at most is gained per offer, even if the experience would reach further. The
        // level goes up before its view is created and filled.
        user.UserLevelUp();
        if (Engine::Node* n = _levelInfo.Get()) {
            n->SetActive(true);
            _levelInfoView = Engine::Ref<ViewUserLevelInfo>(AddSubUI<ViewUserLevelInfo>(n));
            if (ViewUserLevelInfo* info = _levelInfoView.Get()) info->InitWithData();
        }
    } else {
        Show(_levelInfo.Get(), false);
    }
    // Has to come last, since the preferred height depends on which lines are shown.
    FitPanelToLines();
}

// Works from the sizes found on the first call, so repeated calls do not add up. With a content
// height of 400 and lines needing 240, wanted is 300, slack 100 and shift 50. If the lines later
// need 340, slack falls to 0 and shift is -50, which moves everything back.
void PopupCombineMoney::FitPanelToLines() {
    Engine::Node* root = _root.Get();
    Engine::Node* content = root ? root->Find("content") : nullptr;
    const auto* layout = content ? content->GetComponent<Engine::VerticalLayoutGroup>() : nullptr;
    if (!root || !layout) return;
    if (!_authored.taken) _authored = {true, root->SizeDelta().y, content->SizeDelta().y, 0};
    // The lines keep some air around them, as the full panel has; only what is beyond it goes.
    constexpr float kAir = 60;
    const float wanted = std::min(layout->PreferredHeight() + kAir, _authored.contentHeight);
    const float slack = _authored.contentHeight - wanted;
    const float shift = (slack - _authored.slack) / 2;
    _authored.slack = slack;
    if (shift == 0) return;
    // The lines stay centred: what sits above them comes down and what sits below goes up by half
    // the height they gave back, and the panel loses all of it.
    root->SetSizeDelta({root->SizeDelta().x, _authored.rootHeight - slack});
    content->SetSizeDelta({content->SizeDelta().x, wanted});
    const float contentY = content->AnchoredPosition().y;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        Engine::Node* child = root->GetChild(i);
        // Only children anchored to the vertical middle are moved by hand; those anchored to an
        // edge follow it when the panel is resized.
        if (child == content || child->AnchorMin().y != 0.5f || child->AnchorMax().y != 0.5f) continue;
        const Engine::Vec2 at = child->AnchoredPosition();
        child->SetAnchoredPosition({at.x, at.y + (at.y > contentY ? -shift : shift)});
    }
    // The light behind the panel keeps its place under the flap.
    if (Engine::Node* rays = root->Parent() ? root->Parent()->Find("rays") : nullptr) {
        // The rays are a sibling of the panel, so the loop over its children does not reach them.
        const Engine::Vec2 at = rays->AnchoredPosition();
        rays->SetAnchoredPosition({at.x, at.y - shift});
    }
}

void PopupCombineMoney::OnClickReceive() {
    if (!TakeAnswer()) return;
    // The popup does not close itself here; RedPacketMan is given the operation that does.
    RedPacketMan::Instance().OnComboReceive(redpacketData, CloseOperation());
}

void PopupCombineMoney::OnClickReward() {
    if (!TakeAnswer()) return;
    RedPacketMan::Instance().OnComboDoubleReceive(redpacketData, CloseOperation());
}

}  // namespace Game
