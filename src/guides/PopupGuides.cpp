/*
 * Runs three guide popups that the board requests through events: a withdrawal offer, a hand hint
 * and a flight of the target ball. ConnectGuides subscribes to those events and opens the matching
 * popup. The offer leads on to the hand hint when its button is pressed, and closing the hint
 * starts the controller's target animation. The ball popup needs InitData before its flight
 * begins, and its end hands the target icon and the bubble back to the controller. Progress is
 * kept in UserMan, and panels are shifted or shrunk where the level's box was lowered.
 */
#include "guides/PopupGuides.h"

#include <algorithm>
#include <optional>

#include "config/G.h"
#include "config/TextFormat.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/GameController.h"
#include "gameplay/GameLevelBase.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "sdk/records/GUIInfoData.h"
#include "ui/UIButton.h"
#include "ui/UIMan.h"

namespace Game {

namespace {

// How far above the floor's top a guide's panel ends (board units): clear of the bottom panel.
constexpr float kClearOfTheFloor = 24.0f;

// Labels the template lacks are passed over silently.
void SetText(const Engine::Ref<Engine::Text>& label, const std::string& text) {
    if (Engine::Text* t = label.Get()) t->SetText(text);
}

}  // namespace

// ---------------------------------------------------------------- the withdrawal offer

const GKIT::UI::ViewNeeds& PopupGuideWithdraw::Needs() {
    // Each button or text is listed with the component type that OnCreateOver looks up under that
    // name; keep the two in step.
    static const GKIT::UI::ViewNeeds needs{
        "PopupGuideWithdraw", {{"btn_reward", "UIButton"}, {"txt_info", "Text"}, {"txt_reward", "Text"}, {"window", ""}}, {}};
    return needs;
}

void PopupGuideWithdraw::OnCreateOver() {
    PopupBase::OnCreateOver();
    _btnReward = Engine::Ref<UIButton>(FindUI<UIButton>("btn_reward"));
    _txtInfo = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_info"));
    _txtReward = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_reward"));
    _window = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("window"));
}

void PopupGuideWithdraw::Init() {
    PopupBase::Init();
    Vendor& vendor = Vendor::Instance();
    // The texts are read from Vendor once here and do not follow later changes while the popup is
    // open.
    SetText(_txtInfo, TextFormat::Format(kInfoFormat, int64_t{vendor.GuideWithdrawFirstNum()}));
    SetText(_txtReward, vendor.GuideWithdrawReward() + "元");
    // The listener can be called after the popup is gone, so it goes through a reference that is
    // tested at the click.
    Engine::Ref<PopupGuideWithdraw> self(this);
    if (UIButton* button = _btnReward.Get())
        button->AddListener([self] {
            if (PopupGuideWithdraw* p = self.Get()) p->OnClickReward();
        });
}

void PopupGuideWithdraw::OnOpen() {
    PopupBase::OnOpen();
    if (Engine::Node* window = _window.Get()) {
        // Set back to zero at each opening so that the bounce has something to grow from. The z
        // scale stays at 1.
        window->SetLocalScale(Engine::Vec3{0, 0, 1});
        Engine::DOScale(window, 1.0f, kWindowSeconds).SetEase(Engine::Ease::OutBounce);
    }
}

void PopupGuideWithdraw::OnClickReward() {
    // A second click during closing would otherwise open a second hand hint.
    if (IsClosed()) return;
    UIMan::Instance().OpenPopup<PopupGuideHand>(G::Address::PopupGuideHand);
    Close();
}

// ---------------------------------------------------------------- the hand hint

namespace {

// On a screen too short for the whole box, the box's top, the drop row and the dead line were
// lowered; a guide's panel drawn under them moves down as far, so that it never hides the waiting
// ball or the line the guides are about.
// When the box is short, the panel then also keeps clear of the bottom panel (the floor's top and
// a margin): it is drawn smaller, its top staying where it is.
void FollowTheBoxTop(Engine::Node* panel) {
    GameController* controller = GameController::Instance();
    GameLevelBase* level = controller ? controller->CurGameLevel() : nullptr;
    Engine::Node* scene = level ? level->GetNode() : nullptr;
    Engine::Node* parent = panel ? panel->Parent() : nullptr;
    // Nothing is moved when there is no level yet or its box was not lowered: the template's
    // placement already fits then.
    if (!panel || !parent || !scene || level->Lowered() <= 0) return;
    // The shift is a distance, so it is converted as a vector, without the nodes' offsets but with
    // their scales. Lowered by 40 in a scene of world scale 0.5, it is 20 in the world, and 10
    // under a parent of scale 2.
    const Engine::Vec2 world = scene->LocalToWorld().ApplyVector({0, level->Lowered()});
    const Engine::Vec2 local = parent->WorldToLocal().ApplyVector(world);
    panel->SetAnchoredPosition(panel->AnchoredPosition() - local);

    const std::optional<Engine::Rect> box = level->Inside(scene);
    if (!box) return;
    // The lowest height the panel may reach, in its parent's coordinates. The margin is added in
    // the scene's units, before the conversion, so it scales with the board.
    const float limit = parent->InverseTransformPoint(scene->TransformPoint({0, box->Min().y + kClearOfTheFloor})).y;
    // The span of what the panel draws, in its parent's coordinates: a panel that spans the screen
    // draws only its parts.
    float lo = 0, hi = 0;
    bool any = false;
    auto take = [&](const Engine::Node* n) {
        for (const Engine::Vec3& c : n->GetWorldCorners()) {
            const float y = parent->InverseTransformPoint({c.x, c.y}).y;
            // The first corner sets both bounds. Starting from the initial zeros would stretch the
            // span to 0 for a panel lying wholly above or below it.
            lo = any ? std::min(lo, y) : y, hi = any ? std::max(hi, y) : y;
            any = true;
        }
    };
    // Differing anchors mean that the panel stretches with its parent, so its own rectangle says
    // little about what is drawn. Its direct children are measured instead; deeper ones are not.
    if (panel->ChildCount() > 0 && panel->AnchorMin() != panel->AnchorMax()) {
        for (size_t i = 0; i < panel->ChildCount(); ++i) take(panel->GetChild(i));
    } else {
        take(panel);
    }
    // No shrinking is needed if the bottom is already clear of the limit. If even the top lies
    // below it, the factor would be zero or negative, so the panel is left alone.
    if (!any || lo >= limit || hi <= limit) return;
    // Scaled about its pivot, then moved back up so that its top stays.
    const float s = (hi - limit) / (hi - lo);
    // Measured after the shift above, like the span, so the two can be compared.
    const float pivotY = parent->InverseTransformPoint(panel->TransformPoint({0, 0})).y;
    panel->SetLocalScale(panel->LocalScale() * s);
    panel->SetAnchoredPosition(panel->AnchoredPosition() + Engine::Vec2{0, (hi - pivotY) * (1 - s)});
}

}  // namespace

const GKIT::UI::ViewNeeds& PopupGuideHand::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupGuideHand", {{"root", ""}, {"btn_close", "UIButton"}}, {}};
    return needs;
}

void PopupGuideHand::OnCreateOver() {
    PopupBase::OnCreateOver();
    _btnClose = Engine::Ref<UIButton>(FindUI<UIButton>("btn_close"));
    // Done once, as the popup is made; a box lowered differently later does not move a popup that
    // already exists.
    FollowTheBoxTop(FindUI<Engine::Node>("root"));
}

void PopupGuideHand::Init() {
    PopupBase::Init();
    Engine::Ref<PopupGuideHand> self(this);
    if (UIButton* button = _btnClose.Get())
        button->AddListener([self] {
            if (PopupGuideHand* p = self.Get()) p->OnClickClose();
        });
}

void PopupGuideHand::OnClickClose() {
    // Keeps the steps below from running twice, so the delayed finish and the target animation are
    // started once.
    if (IsClosed() || UserMan::Instance().IsGuideHandFinished()) return;
    Close();
    UserMan::Instance().SetGuideHandFinished(true);
    // With the withdrawal guide switched off, the ball guide is marked as finished from here after
    // a delay.
    if (!Vendor::Instance().GuideWithdrawEnabled()) {
        // The popup is closing: the delay runs on the UI manager, which outlives it.
        UIMan::Instance().Delay(kBallFinishDelay, [] {
            // The controller is looked up when the delay ends. If it is gone by then, the progress
            // is written straight to UserMan so that it is not lost.
            if (GameController* c = GameController::Instance()) c->SetGuideBallFinished();
            else UserMan::Instance().SetGuideBallFinished(true);
        });
    }
    // Does not wait for the delay above: the animation is requested in the same call as the
    // closing.
    if (GameController* c = GameController::Instance()) c->ShowTargetAnimation();
}

// ---------------------------------------------------------------- the target ball

const GKIT::UI::ViewNeeds& PopupGuideBall::Needs() {
    static const GKIT::UI::ViewNeeds needs{
        "PopupGuideBall", {{"target_ball", "Image"}, {"ball_num", "Image"}, {"icon_bg", ""}, {"txt_title", "Text"}}, {}};
    return needs;
}

void PopupGuideBall::OnCreateOver() {
    PopupBase::OnCreateOver();
    _targetBall = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("target_ball"));
    _ballNum = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("ball_num"));
    _iconBg = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("icon_bg"));
    _txtTitle = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_title"));
    // Fitted here, before Init hides the node; ShowWithdrawPrompt later only switches it on.
    FollowTheBoxTop(_iconBg.Get());
}

void PopupGuideBall::Init() {
    PopupBase::Init();
    if (Engine::Node* bg = _iconBg.Get()) bg->SetActive(false);
    // The flight moves and resizes this node. If the image is missing the reference stays empty,
    // and PlayGuideBall skips the flight.
    if (Engine::Image* ball = _targetBall.Get()) targetTransform = Engine::Ref<Engine::Node>(ball->GetNode());
    Engine::Ref<PopupGuideBall> self(this);
    // The flight hangs on this handler and uses `targetPos`, so InitData has to be called before
    // the handler runs.
    FinishOpenHandle = [self] {
        if (PopupGuideBall* p = self.Get()) p->PlayGuideBall();
    };
}

// Supplies what the flight needs: the sprites for the target value and the end point, raised by
// kRaise above the given position.
void PopupGuideBall::InitData(const LevelConfig& config, Engine::Vec3 pos) {
    levelConfig = config;
    targetPos = pos + Engine::Vec3{0, kRaise, 0};
    GameController* c = GameController::Instance();
    if (Engine::Image* ball = _targetBall.Get()) {
        // Without a controller the sprites stay as the template has them; the sizes are still set.
        if (c) ball->SetSprite(c->GetBallSprite(config.targetValue));
        ball->GetNode()->SetSize(initialSize);
    }
    if (Engine::Image* number = _ballNum.Get()) {
        if (c) number->SetSprite(c->GetNumberSprite(config.targetValue));
        if (number->GetSprite()) {
            number->SetNativeSize();
            const Engine::Vec2 size = number->GetNode()->Size();
            // Width and height change by the same factor, so the digits keep their proportions; a
            // height of 0 is left alone to avoid dividing by it.
            if (size.y > 0) number->GetNode()->SetSize({size.x * kNumberHeight / size.y, kNumberHeight});
        }
    }
}

void PopupGuideBall::PlayGuideBall() {
    if (UserMan::Instance().IsOpenBusiness()) {
        if (auto info = Vendor::Instance().GetGuideTextData()) ShowWithdrawPrompt(*info);
    }
    Engine::Node* ball = targetTransform.Get();
    // With nothing to fly, the end is reached at once, so the controller still updates the icon
    // and the popup still closes.
    if (!ball) {
        FinishMove();
        return;
    }
    const Engine::Vec3 p = targetPos;
    Engine::Ref<PopupGuideBall> self(this);
    // The ball grows while it flies for 0.5 seconds, rests for 0.5, then settles in four short
    // moves. Its height above the target goes 5, -3, 2, -1 and 0, and the last move ends exactly
    // on it. The whole sequence takes 1.5 seconds before FinishMove runs.
    Engine::Tweens::NewSequence()
        .Append(Engine::DOMove(ball, {p.x, p.y + 5, p.z}, 0.5f))
        .Join(Engine::DOSizeDelta(ball, targetSize, 0.5f))
        .AppendInterval(0.5f)
        .Append(Engine::DOMoveY(ball, p.y - 3, 0.2f))
        .Append(Engine::DOMoveY(ball, p.y + 2, 0.1f))
        .Append(Engine::DOMoveY(ball, p.y - 1, 0.1f))
        .Append(Engine::DOMove(ball, p, 0.1f))
        .AppendCallback([self] {
            if (PopupGuideBall* popup = self.Get()) popup->FinishMove();
        });
}

void PopupGuideBall::FinishMove() {
    // Guards against a second ending, so the icon and the bubble are requested once.
    if (_finished) return;
    _finished = true;
    if (GameController* c = GameController::Instance()) {
        c->UpdateTargetIcon();
        c->ShowBubble(targetPos);
    }
    Close();
}

// Absent values become empty strings. Phases without a case, 4 among them, give an empty text,
// which ShowWithdrawPrompt takes as the sign to hide the panel.
std::string PopupGuideBall::PromptText(const GUIInfoData& info) {
    const std::string f = info.firstValue.value_or("");
    const std::string s = info.secondValue.value_or("");
    switch (info.phase) {
        case 1:
            return TextFormat::Format("合成球球再赚<#DC7A14>{00:N}</color>元\r\n即可提现<#DC7A14>{1}</color>元", {f, s});
        case 2:
            return TextFormat::Format("今日再领<#DC7A14>{00:N}</color>次红包\r\n即可提现", {f});
        case 3:
            return TextFormat::Format("再领取<#DC7A14>{00:N}</color>个红包\r\n即可升级<#DC7A14>{1}</color>级", {f, s});
        case 5:
            return "合成球球获得<#DC7A14>现金奖励</color>\r\n满足条件后可以<#DC7A14>提现</color>";
        default:
            return {};
    }
}

void PopupGuideBall::ShowWithdrawPrompt(const GUIInfoData& info) {
    const bool business = UserMan::Instance().IsOpenBusiness();
    Engine::Node* bg = _iconBg.Get();
    // Switched on ahead of the text check, so a phase without a text has to switch it off again
    // below.
    if (bg && business && info.phase != -1) bg->SetActive(true);
    if (!business) return;
    const std::string text = PromptText(info);
    if (text.empty()) {
        if (bg) bg->SetActive(false);
        return;
    }
    SetText(_txtTitle, text);
}

// ---------------------------------------------------------------- joining the board

void ConnectGuides() {
    // Joins the board to the popups through events, so the code that raises them needs no
    // knowledge of the popup classes.
    BoardEvents& events = GameController::Events();
    events.guideWithdrawWanted.Subscribe(
        [] { UIMan::Instance().OpenPopup<PopupGuideWithdraw>(G::Address::PopupGuideWithdraw); });
    events.guideHandWanted.Subscribe([] { UIMan::Instance().OpenPopup<PopupGuideHand>(G::Address::PopupGuideHand); });
    events.guideBallWanted.Subscribe([](const LevelConfig& config, Engine::Vec3 pos) {
        if (auto* popup = UIMan::Instance().OpenPopup<PopupGuideBall>(G::Address::PopupGuideBall)) {
            // Must follow the opening directly, since the flight reads the position stored here.
            popup->InitData(config, pos);
        } else if (GameController* c = GameController::Instance()) {
            // Without its template the target is shown at once rather than never.
            c->UpdateTargetIcon();
        }
    });
}

}  // namespace Game
