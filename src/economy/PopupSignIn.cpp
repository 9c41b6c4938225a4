/*
 * Draws the sign-in calendar as a grid of day cards and sends the player's sign-in to Vendor,
 * which holds the state: the list of days and whether today is open are asked for again on each
 * update. PopupSignIn decides which card is today's and passes that on to SigninItem, which turns
 * the reward type, the target tag and that flag into sprites, colours and badges. A tap on the
 * receive button starts a request answered through a callback; a successful answer redraws the
 * cards and buttons and opens the reward popup.
 */
#include "economy/PopupSignIn.h"

#include "config/G.h"
#include "config/TextFormat.h"
#include "economy/PopupLuckyDraw.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/res/ResMan.h"
#include "framework/res/SpritesUtill.h"
#include "gameplay/PopupRewardProps.h"
#include "gameplay/RewardType.h"
#include "sdk/Vendor.h"
#include "ui/UIButton.h"
#include "ui/UIMan.h"

namespace Game {

// ---- SigninItem

const GKIT::UI::ViewNeeds& SigninItem::Needs() {
    static const GKIT::UI::ViewNeeds needs{"SigninItem",
                                           {{"icon", "Image"},
                                            {"txt_day", "Text"},
                                            {"mask", ""},
                                            {"icon_money", ""},
                                            {"money_mask", ""},
                                            {"confirm", ""},
                                            {"icon_bg", "Image"}},
                                           {}};
    return needs;
}

void SigninItem::OnCreateOver() {
    ViewBase::OnCreateOver();
    _icon = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("icon"));
    _iconBg = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("icon_bg"));
    _txtDay = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_day"));
    _mask = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("mask"));
    _iconMoney = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("icon_money"));
    _moneyMask = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("money_mask"));
    _confirm = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("confirm"));
    _todayColor = FindObj<Engine::Color>("today_color");
    _greenColor = FindObj<Engine::Color>("green_color");
    _purpleColor = FindObj<Engine::Color>("purple_color");
}

// Can be called again on the same card: the fields are overwritten and Refresh works out the look
// from them anew. The day is the number to show, which UpdateItem counts from 1.
void SigninItem::InitData(const SigninRewardConfig& entry, int day, bool canSign) {
    _rewardType = entry.rewardType;
    _targetTag = entry.targetTag;
    _canSign = canSign;
    if (Engine::Text* t = _txtDay.Get()) t->SetText(TextFormat::Format(PopupSignIn::kDayFormat, day));
    Refresh();
}

void SigninItem::Refresh() {
    // A card counts as signed on TargetTag1 alone, while the money badge below needs TargetTag0,
    // so a card never shows the tick and that badge together.
    const bool signed_ = _targetTag == static_cast<int>(SignInTargetTag::TargetTag1);
    for (const auto& n : {_confirm, _mask, _moneyMask})
        if (Engine::Node* node = n.Get()) node->SetActive(signed_);
    if (Engine::Node* n = _iconMoney.Get()) n->SetActive(_targetTag == static_cast<int>(SignInTargetTag::TargetTag0));

    // Every type other than RewardType0 is drawn as a gift.
    const bool gift = _rewardType != static_cast<int>(SignInRewardType::RewardType0);
    if (Engine::Image* icon = _icon.Get()) {
        GKIT::SpritesUtill::SetSprite(icon, gift ? "libao" : "hongbao", GKIT::SpritesType::SignInAtlas);
        // The native size comes from the sprite, so the icon keeps its size when it has none.
        if (icon->GetSprite()) icon->SetNativeSize();
    }
    // Today's card is yellow whatever it pays; otherwise a gift is green and a red packet purple.
    // The day label follows the same choice.
    if (Engine::Image* bg = _iconBg.Get())
        GKIT::SpritesUtill::SetSprite(bg, _canSign ? "yellow" : (gift ? "green" : "purple"), GKIT::SpritesType::SignInAtlas);
    if (Engine::Text* t = _txtDay.Get()) t->SetColor(_canSign ? _todayColor : (gift ? _greenColor : _purpleColor));
    // This has to stay after the calls above, which may just have switched these two nodes on.
    if (!gift) {
        // A red-packet day is the cash itself: it never carries the money badge.
        if (Engine::Node* n = _iconMoney.Get()) n->SetActive(false);
        if (Engine::Node* n = _moneyMask.Get()) n->SetActive(false);
    }
}

// ---- PopupSignIn

const GKIT::UI::ViewNeeds& PopupSignIn::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupSignIn",
                                           {{"btn_close", UIButton::kTypeName},
                                            {"btn_finish", UIButton::kTypeName},
                                            {"btn_receive", UIButton::kTypeName},
                                            {"content", ""},
                                            {"txt_title", "Text"}},
                                           {}};
    return needs;
}

void PopupSignIn::OnCreateOver() {
    PopupBase::OnCreateOver();
    _btnClose = Engine::Ref<UIButton>(FindUI<UIButton>("btn_close"));
    _btnFinish = Engine::Ref<UIButton>(FindUI<UIButton>("btn_finish"));
    _btnReceive = Engine::Ref<UIButton>(FindUI<UIButton>("btn_receive"));
    _content = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("content"));
    _txtTitle = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_title"));
}

void PopupSignIn::Init() {
    PopupBase::Init();
    // Close belongs to WindowBase, so that type is named here instead of being deduced from this.
    if (UIButton* b = _btnClose.Get()) AddButton(b, ButtonCallback::Member<WindowBase>(this, &WindowBase::Close));
    if (UIButton* b = _btnFinish.Get()) AddButton(b, ButtonCallback::Member(this, &PopupSignIn::OnClickFinish));
    if (UIButton* b = _btnReceive.Get()) AddButton(b, ButtonCallback::Member(this, &PopupSignIn::OnClickReceive));
    if (Engine::Text* t = _txtTitle.Get()) t->SetText(TextFormat::Format(kTitleFormat, Vendor::Instance().GetCashDayCount()));
    UpdateButtons();
    UpdateItem();
}

// Clearing the flag first makes a sign-in answer that arrives later return without touching the
// popup.
void PopupSignIn::OnDestroy() {
    *_alive = false;
    PopupBase::OnDestroy();
}

// Exactly one of the two buttons is meant to show: receive while today's sign-in is open, finish
// once it is not.
void PopupSignIn::UpdateButtons() {
    const bool open = Vendor::Instance().CanTodaySign();
    if (UIButton* b = _btnFinish.Get()) b->GetNode()->SetActive(!open);
    if (UIButton* b = _btnReceive.Get()) b->GetNode()->SetActive(open);
}

// Cards are made on the first call and reused on later ones; a slot whose card no longer exists
// gets a new one. Without a calendar the cards already there stay as they are.
void PopupSignIn::UpdateItem() {
    _isSignIn = false;
    const auto data = Vendor::Instance().GetSignInVO();
    if (!data || !data->rewardConfList) {
        Engine::Log::Warning("PopupSignIn: the host gave no sign-in calendar");
        return;
    }
    const bool open = Vendor::Instance().CanTodaySign();
    const auto& list = *data->rewardConfList;
    for (size_t i = 0; i < list.size(); ++i) {
        SigninItem* item = i < _signinItems.size() ? _signinItems[i].Get() : nullptr;
        if (!item) {
            Engine::Node* content = _content.Get();
            item = content ? GKIT::ResMan::CreateUI<SigninItem>(G::Address::SigninItem, content) : nullptr;
            if (!item) {
                Engine::Log::Error("PopupSignIn: the day card could not be made; the calendar stops here");
                // Stopping instead of skipping leaves no gap in the vector, so emplace_back below
                // always lands at index i, and a later call tries again from this day.
                break;
            }
            // The columns are centred around x = 0 and the rows run downwards. Index 5 is column
            // 1, row 1, so x is (1 - 1.5) * 200 = -100 and y is -118 - 236 = -354.
            const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
            item->GetNode()->SetAnchoredPosition(
                {(static_cast<float>(col) - (kColumns - 1) / 2.0f) * kCellSize.x, -kCellSize.y / 2 - static_cast<float>(row) * kCellSize.y});
            if (i < _signinItems.size())
                _signinItems[i] = Engine::Ref<SigninItem>(item);
            else
                _signinItems.emplace_back(item);
        }
        bool today = false;
        // Only the first day tagged TargetTag0 becomes today's card, and only while sign-in is
        // open; _isSignIn holds back the later ones. If two signed days are followed by two with
        // TargetTag0, the third card is today's and the fourth is not.
        if (open && list[i].targetTag == static_cast<int>(SignInTargetTag::TargetTag0) && !_isSignIn) {
            today = true;
            _isSignIn = true;
        }
        item->InitData(list[i], static_cast<int>(i) + 1, today);
    }
}

void PopupSignIn::OnClickFinish() { UIMan::Instance().Toast(kSignTomorrow); }

void PopupSignIn::OnClickReceive() {
    // The answer may come after the popup is gone, so the callback tests the flag before it uses
    // this; IsClosed comes last because it is itself a call on the popup. The pointer is weak so
    // that a waiting request does not prolong the flag's life.
    std::weak_ptr<bool> alive = _alive;
    Vendor::Instance().StartSignIn([this, alive](const SignInRewardData& data) {
        auto a = alive.lock();
        if (!a || !*a || IsClosed()) return;
        OnSignIn(data);
    });
}

void PopupSignIn::OnSignIn(const SignInRewardData& data) {
    // A failed answer leaves the cards and buttons as they were.
    if (!data.Success()) return;
    // The cards are redrawn from what Vendor now reports, not from the answer, which is used here
    // only for its success and its amount.
    UpdateItem();
    _popupReward = Engine::Ref<PopupRewardProps>(
        UIMan::Instance().OpenPopupReward<PopupRewardProps>(RewardType::Money, PopupLuckyDraw::RewardNumber(data.amount)));
    UpdateButtons();
}

}  // namespace Game
