/*
 * Fills a wheel with copies of slot templates, asks the host for a prize on a click and turns the
 * wheel to it. OnCreateOver must run before InitWithData, because it gathers the templates and the
 * wheel node that the layout is built from. A click passes the checks in OnClickStart,
 * StartLuckyDraw sends the request, and OnGetLuckyDrawResult starts the spin whose end opens the
 * reward popup. Two flags hold back further clicks: _clickLock runs on a timer from the click,
 * while _isOnRolling covers the turning itself.
 */
#include "economy/PopupLuckyDraw.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "config/G.h"
#include "config/TextFormat.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Easing.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/ui/Text.h"
#include "framework/res/GRes.h"
#include "framework/ui/UIBinder.h"
#include "gameplay/PopupRewardProps.h"
#include "gameplay/RewardType.h"
#include "sdk/Vendor.h"
#include "ui/UIButton.h"
#include "ui/UIMan.h"

namespace Game {

namespace {
constexpr const char* kTypeNames[] = {"type_1", "type_2", "type_3", "type_4", "type_5"};
}

const GKIT::UI::ViewNeeds& PopupLuckyDraw::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupLuckyDraw",
                                           {{"root", ""},
                                            {"wheel", ""},
                                            {"btn_close", UIButton::kTypeName},
                                            {"btn_start", UIButton::kTypeName},
                                            {"label_num", "Text"},
                                            {"prefab_node", ""}},
                                           {}};
    return needs;
}

void PopupLuckyDraw::OnCreateOver() {
    PopupBase::OnCreateOver();
    _btnClose = Engine::Ref<UIButton>(FindUI<UIButton>("btn_close"));
    _btnStart = Engine::Ref<UIButton>(FindUI<UIButton>("btn_start"));
    _wheel = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("wheel"));
    _prefabNode = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("prefab_node"));
    _labelNum = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("label_num"));
    // The slot pictures are templates the binder refers to: the wheel is filled with copies.
    for (int type = 1; type <= 5; ++type) {
        // Types count from 1 and the name table from 0, so type 3 reads kTypeNames[2]. A missing
        // binder, a missing variable and an asset of another kind all end as a null template,
        // which is logged and kept out of the map.
        const auto* v = Binder() ? Binder()->variables.Find(kTypeNames[type - 1]) : nullptr;
        auto t = v ? std::dynamic_pointer_cast<const Engine::TemplateAsset>(v->objectValue.asset) : nullptr;
        if (t)
            _typeTemplates[type] = t;
        else
            Engine::Log::Error(std::string("PopupLuckyDraw: the binder lacks the slot template ") + kTypeNames[type - 1]);
    }
    if (!_btnClose || !_btnStart || !_wheel)
        Engine::Log::Error("PopupLuckyDraw: the binder lacks btn_close, btn_start or wheel");
}

void PopupLuckyDraw::Init() {
    PopupBase::Init();
    if (UIButton* b = _btnClose.Get()) AddButton(b, ButtonCallback::Member<WindowBase>(this, &WindowBase::Close));
    if (UIButton* b = _btnStart.Get()) AddButton(b, ButtonCallback::Member(this, &PopupLuckyDraw::OnClickStart));
}

// The flag drops before the base teardown, so a host answer that comes later finds it false and
// leaves the popup alone.
void PopupLuckyDraw::OnDestroy() {
    *_alive = false;
    PopupBase::OnDestroy();
}

// Type 1 gives 0 degrees and type 3 gives 120; type 0 is held to 0 and type 9 to 300.
float PopupLuckyDraw::PrizeAngle(int rewardType) {
    return kSlotDegrees * static_cast<float>(std::clamp(rewardType - 1, 0, kSlots - 1));
}

// Spaces at both ends are cut first, because from_chars accepts no leading blanks. " 12.5 " gives
// 12.5, while "12.5x" gives 0.
float PopupLuckyDraw::RewardNumber(const std::optional<std::string>& value) {
    if (!value) return 0;
    const std::string& s = *value;
    float out = 0;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    while (begin < end && *begin == ' ') ++begin;
    while (end > begin && end[-1] == ' ') --end;
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // ptr must reach the end so that a number with trailing text is refused as a whole. from_chars
    // also reads "inf" and "nan", hence the finite test.
    if (ec != std::errc() || ptr != end || begin == end || !std::isfinite(out)) return 0;
    return out;
}

// Meant to run once per popup: the copies are added to whatever the wheel already holds, and
// _slotCount counts on from its old value.
void PopupLuckyDraw::InitWithData() {
    _clickLockTime = kClickLockSeconds;
    // Only a starting value; UpdateRestCount replaces it at the end of this method.
    _restCount = 10;
    _isOnRolling = false;
    const auto config = Vendor::Instance().GetRotaryTableConfig();
    Engine::Node* wheel = _wheel.Get();
    if (config && config->luckyDrawList && wheel) {
        const auto& list = *config->luckyDrawList;
        if (list.size() != static_cast<size_t>(kSlots))
            Engine::Log::Warning(TextFormat::Format("PopupLuckyDraw: the wheel has {0} slots, not 6",
                                                    static_cast<int>(list.size())));
        // More slots than the wheel has would sit on top of the first ones.
        for (size_t i = 0; i < list.size() && i < static_cast<size_t>(kSlots); ++i) {
            auto it = _typeTemplates.find(list[i].rewardType);
            // A type without a template leaves its place empty. The index still advances, so the
            // later slots keep their angles.
            if (it == _typeTemplates.end()) continue;
            Engine::Node* slot = GKIT::GRes::System().Instantiate(*it->second, wheel);
            if (!slot) continue;
            // Slots are laid out against the direction in which the wheel turns: the third sits at
            // -120, and a wheel turned to 120 brings it to 0. Slots go by list place and
            // PrizeAngle by type, so the two agree when type n stands at place n.
            slot->SetLocalRotation(-kSlotDegrees * static_cast<float>(i));
            slot->SetName(TextFormat::Format("item_{0}", static_cast<int>(i) + 1));
            ++_slotCount;
        }
    } else if (!config) {
        Engine::Log::Warning("PopupLuckyDraw: the host gave no wheel layout; the wheel stays bare");
    }
    if (Engine::Node* prefab = _prefabNode.Get()) prefab->SetActive(false);
    UpdateRestCount();
}

void PopupLuckyDraw::OnClickStart() {
    if (!Vendor::Instance().NetworkEnabled()) {
        UIMan::Instance().Toast(kNoNetwork);
        return;
    }
    // Silent while the wheel turns; the cooling toast is for the rest of the lock. If the answer
    // comes one second after the click, the spin ends at three seconds and clicks bring the toast
    // until five.
    if (_isOnRolling) return;
    if (_clickLock) {
        UIMan::Instance().Toast(kCoolingDown);
        return;
    }
    if (_restCount > 0) {
        StartLuckyDraw();
        _clickLock = true;
        // The lock is timed from the click, not from the answer, so a failed draw also waits it
        // out.
        Delay(_clickLockTime, [this] { _clickLock = false; });
        return;
    }
    UIMan::Instance().Toast(kNoDrawsLeft);
}

void PopupLuckyDraw::StartLuckyDraw() {
    if (_isOnRolling) return;
    std::weak_ptr<bool> alive = _alive;
    Vendor::Instance().StartRotaryTableLucky([this, alive](const RotaryRewardData& data) {
        auto a = alive.lock();
        // The flag is tested before IsClosed, since that call already goes through this. IsClosed
        // then covers a popup that is closed but not yet destroyed.
        if (!a || !*a || IsClosed()) return;
        OnGetLuckyDrawResult(data);
    });
}

void PopupLuckyDraw::OnGetLuckyDrawResult(const RotaryRewardData& data) {
    if (!data.Success()) {
        UIMan::Instance().Toast(data.msg.value_or(""));
        return;
    }
    // A second answer while the wheel turns changes nothing.
    if (_isOnRolling) return;
    Engine::Node* wheel = _wheel.Get();
    if (!wheel) return;
    const float angle = PrizeAngle(data.rewardType);
    const float value = RewardNumber(data.rewardValue);
    // For type 3 the target is 120 + 1440 = 1560 degrees; FastBeyond360 lets the tween run the
    // full turns.
    Engine::DORotate(wheel, angle + kSpinDegrees, kSpinSeconds, Engine::RotateMode::FastBeyond360)
        .SetEase(Engine::Ease::OutQuint)
        .OnComplete([this, angle, value] {
            // Sets 1560 back to 120, the same direction within one turn, so the next spin's extra
            // 1440 degrees are not measured from an angle that has piled up.
            if (Engine::Node* w = _wheel.Get()) w->SetLocalRotation(angle);
            _isOnRolling = false;
            UIMan::Instance().OpenPopupReward<PopupRewardProps>(RewardType::Money, value);
        });
    _isOnRolling = true;
    UpdateRestCount();
}

// The count is taken afresh from Vendor rather than counted down here, so the test in OnClickStart
// follows the number shown on the label.
void PopupLuckyDraw::UpdateRestCount() {
    _restCount = Vendor::Instance().CanRotaryLuckyCount();
    if (Engine::Text* label = _labelNum.Get()) label->SetText(TextFormat::Number(_restCount));
}

}  // namespace Game
