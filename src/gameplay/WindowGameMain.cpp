/*
 * Drives the game's main window: it finds the template's nodes by name, hides or binds them, and
 * then carries out display requests such as showing scores, sliding panels and filling bars.
 * OnCreateOver has to run before Init, since Init and BindSubViews use the references it gathers.
 * Later calls come from the board through the overridden methods, from button clicks, from the
 * money event and from Heartbeat, which polls Vendor. References are tested before use, so a part
 * the template lacks drops its own display and leaves the rest working. Features supplied from
 * elsewhere are reached through the static `features` callbacks, each tested before it is called.
 */
#include "gameplay/WindowGameMain.h"

#include <algorithm>
#include <charconv>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/JsonAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/res/ResMan.h"
#include "gameplay/BingoType.h"
#include "gameplay/FxComboBingo.h"
#include "gameplay/FxComboNumber.h"
#include "gameplay/FxScore.h"
#include "gameplay/FxTXBubble.h"
#include "config/G.h"
#include "gameplay/GameBallBase.h"
#include "gameplay/GameLevelBase.h"
#include "gameplay/ScreenLayout.h"
#include "gameplay/UISkillButton.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "ui/CircleMaskController.h"
#include "config/TextFormat.h"
#include "ui/UIButton.h"
#include "ui/UIMan.h"
#include "ui/UITextLabel.h"

namespace Game {

// The same four names are tested again in OnCreateOver; change both lists together.
const GKIT::UI::ViewNeeds& WindowGameMain::Needs() {
    static const GKIT::UI::ViewNeeds needs{"WindowGameMain", {{"level_node", ""}, {"ball_node", ""}, {"pointer_node", ""}, {"fx", ""}}, {}};
    return needs;
}

using Engine::Vec2;
using Engine::Vec3;

namespace {

// A label that was not found is skipped, so callers need no check of their own.
void SetLabel(const Engine::Ref<Engine::Text>& label, std::string text) {
    if (Engine::Text* t = label.Get()) t->SetText(std::move(text));
}

}  // namespace

// ---------------------------------------------------------------- binding

void WindowGameMain::OnCreateOver() {
    WindowBase::OnCreateOver();
    // A name that is not found leaves its reference empty, which is why later code tests the
    // pointer before using it.
    auto node = [this](const char* name) { return Engine::Ref<Engine::Node>(FindUI<Engine::Node>(name)); };
    _root = node("root");
    _levelNode = node("level_node");
    _ballNode = node("ball_node");
    _pointer = node("pointer");
    _tmpCombo = node("tmp_combo");
    _pointerNode = node("pointer_node");
    _groundNode = node("ground_node");
    _boxTop = node("box_top");
    _top = node("top");
    _bottom = node("bottom");
    _targetBubbleNode = node("target_bubble_node");
    _left = node("left");
    _right = node("right");
    _fx = node("fx");
    _bomb = node("bomb");
    _hammer = node("hammer");
    _fxComboBingoNode = node("fx_combo_bingo");
    _fxComboNumberNode = node("fx_combo_number");
    _fxScoreNode = node("fx_score");
    _fxBird = node("fx_bird");
    _moneyPrompt = node("money_prompt");
    _targetPrompt = node("targetprompt");
    _bulletScreen = node("bullet_screen");
    _menuItemBullet = node("menu_item_bullet");
    _menuItemTask = node("menu_item_task");
    _handIcon1 = node("hand_icon1");
    _handIcon2 = node("hand_icon2");
    _withdrawal = node("withdrawal");
    _targetBall = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("target_ball"));
    _targetNumber = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("target_number"));
    _circleMask = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("circlemask"));
    _luckyDrawBar = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("luckydraw_bar"));
    _txBubble = Engine::Ref<Engine::SkeletonAnimation>(FindUI<Engine::SkeletonAnimation>("tx_bubble"));
    _spineRedbagfly = Engine::Ref<Engine::SkeletonAnimation>(FindUI<Engine::SkeletonAnimation>("spine_redbagfly"));
    _fxHitSparks = Engine::Ref<Engine::ParticleSystem>(FindUI<Engine::ParticleSystem>("fx_hit_sparks"));
    _txtMoney = Engine::Ref<UITextLabel>(FindUI<UITextLabel>("txt_money"));
    auto text = [this](const char* name) { return Engine::Ref<Engine::Text>(FindUI<Engine::Text>(name)); };
    _txtMoneyPrompt = text("txt_moneyprompt");
    _txtTargetPrompt = text("txt_targetprompt");
    _txtGoalNumber = text("txt_goal_number");
    _txtLuckyDrawProgress = text("txt_luckydraw_progress");
    _txtLuckyDrawInfo = text("txt_luckydraw_info");
    // Missing nodes are reported but do not stop the window from being made.
    if (!_levelNode || !_ballNode || !_pointerNode || !_fx)
        Engine::Log::Error("WindowGameMain: the template lacks level_node, ball_node, pointer_node or fx");
    // The pool needs `fx` as its parent. Without it the pointer stays null, and ShowMergeLight
    // tests for that.
    if (Engine::Node* fx = _fx.Get()) _mergeLightPool = std::make_unique<FxMergeLightPool>(fx);
    // This has to come before the menu places are recorded below, so that on a pad they are read
    // after the pad layout has been applied.
    if (UIMan::HasInstance() && UIMan::Instance().IsPad()) ApplyLayout(kPadLayout);
    // The places of the left menu's items as laid out: shown items take them in order.
    if (Engine::Node* items = _left ? _left->Find("items") : nullptr)
        for (size_t i = 0; i < items->ChildCount(); ++i) {
            // Recorded once, before FlowMenu first moves anything. Read later, the list would hold
            // places already shifted by hidden items.
            const Engine::Node* item = items->GetChild(i);
            _menuSlots.push_back({item->AnchorMin(), item->AnchorMax(), item->AnchoredPosition()});
        }
}

// Walks the items in child order and moves on to the next place only after a shown one. With A, B
// and C and B hidden, A takes place 0 and C place 1. A hidden item keeps its old position until it
// is shown and this runs again, so call it after changing the visibility of an item.
void WindowGameMain::FlowMenu() {
    Engine::Node* items = _left ? _left->Find("items") : nullptr;
    if (!items) return;
    size_t slot = 0;
    // `slot` never exceeds `i`, so bounding `i` by the recorded places also keeps the
    // `_menuSlots[slot++]` access in range.
    for (size_t i = 0; i < items->ChildCount() && i < _menuSlots.size(); ++i) {
        Engine::Node* item = items->GetChild(i);
        if (!item->ActiveSelf()) continue;
        const MenuSlot& s = _menuSlots[slot++];
        item->SetAnchors(s.anchorMin, s.anchorMax);
        item->SetAnchoredPosition(s.position);
    }
}

// Lays the JSON placement over the template's own. A layout that cannot be loaded changes nothing,
// and the faults returned by Apply are logged one by one without stopping the window.
void WindowGameMain::ApplyLayout(const char* address) {
    auto layout = GKIT::ResMan::AddressLoad<Engine::JsonAsset>(address);
    if (!layout) {
        Engine::Log::Error(std::string("WindowGameMain: no layout \"") + address + "\"; the phone layout stays");
        return;
    }
    for (const std::string& fault : ScreenLayout::Apply(GetNode(), layout->Data()))
        Engine::Log::Error(std::string("WindowGameMain: layout \"") + address + "\": " + fault);
}

void WindowGameMain::Init() {
    WindowBase::Init();
    // Instance() answers null until this point. A later window that runs Init takes the place
    // over.
    _instance = Engine::Ref<WindowGameMain>(this);

    // These effects stay hidden until something plays them. The sparks node is not kept in a
    // member: ShowCombineAddExpFX looks it up by the same name.
    for (const char* name : {"tx_bubble", "spine_redbagfly", "fx_combine_sparks"})
        if (Engine::Node* n = FindUI<Engine::Node>(name)) n->SetActive(false);
    ShowNode(_tmpCombo, false);
    ShowNode(_moneyPrompt, false);
    ShowNode(_targetPrompt, false);

    // The callback is read at the moment of the click, so its provider may set it after this
    // window was initialised.
    BindButton("btn_settings", [] {
        if (features.openSettings) features.openSettings();
    });
    BindButton("btn_withdrawal", [] { Vendor::Instance().OpenWithdraw(); });
    BindButton("btn_withdrawal2", [] { Vendor::Instance().OpenWithdraw(); });
    // The withdrawal node follows UserMan's business switch, while the final-reward button and the
    // heartbeat follow Vendor's.
    if (!UserMan::Instance().IsOpenBusiness()) ShowNode(_withdrawal, false);
    // The sign-in, lucky-wheel and final-reward buttons, each shown while the host enables it.
    BindButton("btn_signin", [this] { OnClickSignin(); });
    BindButton("btn_luckydraw", [this] { OnClickLuckyDraw(); });
    BindButton("btn_finalreward", [this] { OnClickFinalReward(); });
    const bool business = Vendor::Instance().IsBusinessOpen();
    // Visibility is settled here, ahead of FlowMenu below, so that the menu closes up around any
    // of its items hidden by this loop.
    for (auto [name, shown] : {std::pair{"btn_signin", Vendor::Instance().IsShowSign()},
                               std::pair{"btn_luckydraw", Vendor::Instance().IsShowDraw()},
                               std::pair{"btn_finalreward", business}})
        if (auto* button = FindUI<UIButton>(name)) button->GetNode()->SetActive(shown);

    // BindSubViews comes first because it switches menu items on and off, and FlowMenu has to see
    // the outcome.
    BindSubViews();
    FlowMenu();

    // This is a snapshot: TargetBubblePos keeps returning this point even if the node is moved
    // afterwards.
    if (Engine::Node* bubble = _targetBubbleNode.Get()) _trageBubbleNodePos = bubble->WorldPosition();
    // Called directly once so that the label is filled before the first money event arrives.
    OnMoneyChanged();
    HideTargetBall();
    SetHandHint(_handIcon1.Get(), false);
    SetHandHint(_handIcon2.Get(), false);
    AddEvent(G::InGame::USERMONEYEVENT, GKIT::EventCallback::Member(this, &WindowGameMain::OnMoneyChanged));

    // Without the heartbeat nothing sets `_hasWithdraw`, so HasWithdraw() stays false while
    // business is closed.
    if (Vendor::Instance().IsBusinessOpen()) StartRoutine(Heartbeat());
}

// The static reference is cleared only if it still points here, so destroying an old window does
// not unregister a newer one.
void WindowGameMain::OnDestroy() {
    WindowBase::OnDestroy();
    if (_instance.Get() == this) _instance.Reset();
}

// A missing node and a node without a UIButton are treated alike: a warning is logged and the
// action is dropped.
void WindowGameMain::BindButton(const char* name, std::function<void()> action) {
    Engine::Node* node = FindUI<Engine::Node>(name);
    auto* button = node ? node->GetComponent<UIButton>() : nullptr;
    if (!button) {
        Engine::Log::Warning(std::string("WindowGameMain: no button ") + name);
        return;
    }
    button->AddListener(std::move(action));
}

void WindowGameMain::BindSubViews() {
    if (Engine::Node* n = _fxComboBingoNode.Get()) _fxComboBingo = Engine::Ref<FxComboBingo>(AddSubUI<FxComboBingo>(n));
    if (Engine::Node* n = _fxComboNumberNode.Get())
        _fxComboNumber = Engine::Ref<FxComboNumber>(AddSubUI<FxComboNumber>(n));
    if (Engine::Node* n = _fxScoreNode.Get()) _fxScore = Engine::Ref<FxScore>(AddSubUI<FxScore>(n));
    // Each skill button reports its clicks to the controller on this window.
    Engine::Ref<WindowGameMain> self(this);
    // The controller is looked up at each click instead of being captured, so it may be added to
    // this node after the buttons are bound. The window itself is held through a reference that is
    // tested first, since the button's callback could be called after the window is gone.
    for (const auto& node : {_hammer, _bomb}) {
        Engine::Node* n = node.Get();
        UISkillButton* button = n ? AddSubUI<UISkillButton>(n) : nullptr;
        if (!button) continue;
        button->UseSkillEvent = [self](SkillType type) {
            WindowGameMain* w = self.Get();
            if (GameController* controller = w ? w->GetComponent<GameController>() : nullptr) controller->ReleaseSkill(type);
        };
    }
    ShowNode(_menuItemBullet, true);
    // The bullet-screen and task binders are called even if their nodes were not found, so they
    // have to accept null. The bird's binder runs only when its node exists.
    if (features.bindBulletScreen) features.bindBulletScreen(_bulletScreen.Get(), _menuItemBullet.Get());
    if (features.bindMenuItemTask) features.bindMenuItemTask(_menuItemTask.Get());
    // A first answer; the heartbeat and OnGuideFinished ask again, because the setting can change
    // while the window is open.
    ShowNode(_menuItemTask, Vendor::Instance().TaskEnabled());
    if (features.bindBird && _fxBird) features.bindBird(_fxBird.Get());
}

// ---------------------------------------------------------------- the board

GameLevelBase* WindowGameMain::LoadGameLevel(int id) {
    // If creation fails, the previous level reference and the combo offset are left as they were.
    GameLevelBase* level = GameLevelBase::Create(_levelNode.Get(), id);
    if (!level) return nullptr;
    _gameLevel = Engine::Ref<GameLevelBase>(level);
    const Engine::Node* boxTop = _boxTop.Get();
    Engine::Node* scene = level->GetNode();
    if (boxTop && scene) {
        // The marker belongs to the window and the box to the level scene, so the point goes
        // through world space into the scene's local coordinates before its height is handed over.
        const Vec3 mark = boxTop->WorldPosition();
        level->LowerTopTo(scene->InverseTransformPoint({mark.x, mark.y}).y);
    }
    // The combo's word and number keep their place over the box.
    const float by = level->Lowered() - _comboLowered;
    _comboLowered = level->Lowered();
    if (by != 0)
        for (const auto& fx : {_fxComboBingoNode, _fxComboNumberNode})
            if (Engine::Node* n = fx.Get()) n->SetAnchoredPosition(n->AnchoredPosition() - Vec2{0, by});
    return level;
}

// A ball without a configuration gets no light, as the pool takes the configuration by reference.
void WindowGameMain::ShowMergeLight(GameBallBase& ball) {
    if (_mergeLightPool && ball.Config()) _mergeLightPool->Show(*ball.Config(), ball.Position());
}

// Needs both the mask image and the ball's own image; if either is missing, the animation is
// skipped.
void WindowGameMain::PlayCircleMask(GameBallBase& ball) {
    Engine::Image* panel = _circleMask.Get();
    Engine::Image* body = ball.BallImage();
    if (panel && body) CircleMaskController::Instance().PlayAnimation(panel, body->GetNode(), ball.Radius());
}

// ---------------------------------------------------------------- displays

void WindowGameMain::UpdateTargetInfo(std::shared_ptr<const Engine::Sprite> ballSp,
                                      std::shared_ptr<const Engine::Sprite> numSp) {
    // The ball's node is switched on again here because HideTargetBall turns it off, and that is
    // the state Init leaves it in.
    Engine::Image* ball = _targetBall.Get();
    if (ball && !ball->GetNode()->ActiveSelf()) ball->GetNode()->SetActive(true);
    if (ball) ball->SetSprite(std::move(ballSp));
    if (Engine::Image* number = _targetNumber.Get()) {
        number->SetSprite(std::move(numSp));
        // Without a sprite there is no native size to scale from, so the node keeps its present
        // size.
        if (!number->GetSprite()) return;
        number->SetNativeSize();
        Engine::Node* n = number->GetNode();
        // Scales the native size to a fixed height and keeps its proportions: 80 by 100 gives a
        // factor of 50 / 100 = 0.5 and ends as 40 by 50. A height of 0 is skipped, as it would be
        // a division by zero.
        const Vec2 size = n->Size();
        if (size.y > 0) n->SetSize(size * (kTargetNumberHeight / size.y));
    }
}

// Touches the ball image alone; the number sprite is not cleared.
void WindowGameMain::HideTargetBall() {
    Engine::Image* ball = _targetBall.Get();
    if (ball && ball->GetNode()->ActiveSelf()) ball->GetNode()->SetActive(false);
}

void WindowGameMain::SetGoalNumber(int num) { SetLabel(_txtGoalNumber, TextFormat::Format("x{0}", int64_t{num})); }

void WindowGameMain::ShowScore(int score, Vec3 pos) {
    if (FxScore* fx = _fxScore.Get()) fx->ShowScore(score, pos);
}

// The two effects have different upper limits, so each clamps for itself. A value of 1 is played
// as 2 by both, 7 becomes 6 for the word but stays 7 for the number, and 9 becomes 6 and 8.
void WindowGameMain::ShowComboNumber(int number) {
    if (FxComboBingo* bingo = _fxComboBingo.Get())
        bingo->PlayAnimation(static_cast<BingoType>(std::clamp(number, 2, 6)));
    if (FxComboNumber* combo = _fxComboNumber.Get())
        combo->PlayAnimation(static_cast<ComboNumberType>(std::clamp(number, 2, 8)));
}

// Two independent timers run here. The spark starts after 0.1 seconds and flies for 0.6, so it
// lands at 0.7, the same moment at which the callback is due. Change one of the three constants
// and the others have to follow, or the score no longer arrives with the spark.
void WindowGameMain::ShowCombineAddExpFX(Vec3 startPos, std::function<void()> callback) {
    Engine::Node* sparks = FindUI<Engine::Node>("fx_combine_sparks");
    if (sparks) {
        // The same node serves every call, so whatever is left of its last burst is stopped and
        // hidden before it is placed anew.
        if (auto* p = sparks->GetComponent<Engine::ParticleSystem>()) p->Stop(true, true);
        sparks->SetActive(false);
        Engine::Image* bar = _luckyDrawBar.Get();
        // The destination is fixed now, not when the flight begins. Without the bar the target
        // equals the start, and the spark hops in place.
        const Vec3 target = bar ? bar->GetNode()->WorldPosition() : startPos;
        Engine::Ref<Engine::Node> ref(sparks);
        // The node can disappear during the delay or the flight, so both lambdas hold a reference
        // and test it when they run.
        Delay(kCombineStartDelay, [ref, startPos, target] {
            Engine::Node* n = ref.Get();
            if (!n) return;
            n->SetWorldPosition(startPos);
            n->SetActive(true);
            if (auto* p = n->GetComponent<Engine::ParticleSystem>()) p->Play(true);
            Engine::DOJump(n, target, kCombineJumpPower, 1, kCombineFlySeconds).OnComplete([ref] {
                if (Engine::Node* landed = ref.Get()) landed->SetActive(false);
            });
        });
    }
    // The score lands at a fixed moment, whether or not the spark could fly.
    if (callback) Delay(kCombineCallbackSeconds, std::move(callback));
}

// Shows the points still to be earned: a score of 70 with the next draw at 100 reads 30.
std::string WindowGameMain::LuckyDrawInfoText(int score, int nextDrawScore) {
    return TextFormat::Format("再得<color=#FB7E3D> {0} </color>分, 即可获得额外提现机会", int64_t{nextDrawScore - score});
}

// Writes both texts at once and lets the bar alone be animated. With a score of 30 and a target of
// 120 they read "30/120" and 90 still to go, and the bar goes to 0.25.
void WindowGameMain::UpdateLocalLuckyDraw(bool immediately) {
    const Vendor& vendor = Vendor::Instance();
    const int a = vendor.GetScore();
    const int b = vendor.GetNextDrawScore();
    SetLabel(_txtLuckyDrawProgress, TextFormat::Format("{0}/{1}", {int64_t{a}, int64_t{b}}));
    SetLabel(_txtLuckyDrawInfo, LuckyDrawInfoText(a, b));
    Engine::Image* bar = _luckyDrawBar.Get();
    if (!bar) return;
    // A target of 0 would divide by zero: the bar then reads full.
    const float fill = b > 0 ? static_cast<float>(a) / static_cast<float>(b) : 1.0f;
    if (immediately) {
        // A fill still in progress would overwrite the amount on its next step, so it is ended
        // before the value is set.
        Engine::Tweens::Kill(bar);
        bar->SetFillAmount(fill);
    } else {
        // SetTarget ties the tween to the bar, so that Kill(bar) above can find it.
        Engine::DOFillAmount(bar, fill, kLuckyDrawFillSeconds).SetTarget(bar);
    }
}

// The heartbeat drives this first hand by itself; the second one is switched through the board's
// interface.
void WindowGameMain::SetWithdrawHint(bool active) { SetHandHint(_handIcon1.Get(), active); }
void WindowGameMain::SetWithdraw2Hint(bool active) { SetHandHint(_handIcon2.Get(), active); }

// Shows or hides a hand that swings without end between y = -68 and y = -130, half a second each
// way. Showing it begins the swing afresh from the top.
void WindowGameMain::SetHandHint(Engine::Node* hand, bool active) {
    if (!hand) return;
    // The loop has no end of its own. Without this, hiding would leave it running, and showing
    // twice would put two tweens on the same hand.
    Engine::Tweens::Kill(hand);
    if (!active) {
        hand->SetActive(false);
        return;
    }
    hand->SetActive(true);
    hand->SetLocalPosition(kHandStart);
    Engine::DOLocalMoveY(hand, kHandEndY, kHandSeconds).SetLoops(-1, Engine::LoopType::Yoyo);
}

// A menu 200 wide gives 240, so the standard 300 applies; one 500 wide has to move 540. A null
// menu also gives 300.
float WindowGameMain::MenuOutX(const Engine::Node* menu) {
    // A menu laid out as a row is wider than the slide: it goes its own width, and off the screen.
    return menu ? std::max(kMenuOutX, menu->Size().x + kMenuOutMargin) : kMenuOutX;
}

// The side menus leave by opposite edges, and the skill buttons drop from y = 114 to y = -114.
// ShowMenu takes x = 0 and y = 114 as the places of rest, so a layout that puts these nodes
// elsewhere needs both methods adjusted.
void WindowGameMain::HideMenu() {
    if (Engine::Node* n = _left.Get()) Engine::DOAnchorPosX(n, -MenuOutX(n), kMenuSlideSeconds);
    if (Engine::Node* n = _right.Get()) Engine::DOAnchorPosX(n, MenuOutX(n), kMenuSlideSeconds);
    if (Engine::Node* n = _bomb.Get()) Engine::DOAnchorPosY(n, -kSkillInY, kMenuSlideSeconds);
    if (Engine::Node* n = _hammer.Get()) Engine::DOAnchorPosY(n, -kSkillInY, kMenuSlideSeconds);
}

// The targets are absolute, so showing a menu that is already in place leaves it where it is.
void WindowGameMain::ShowMenu() {
    if (Engine::Node* n = _left.Get()) Engine::DOAnchorPosX(n, 0, kMenuSlideSeconds);
    if (Engine::Node* n = _right.Get()) Engine::DOAnchorPosX(n, 0, kMenuSlideSeconds);
    if (Engine::Node* n = _bomb.Get()) Engine::DOAnchorPosY(n, kSkillInY, kMenuSlideSeconds);
    if (Engine::Node* n = _hammer.Get()) Engine::DOAnchorPosY(n, kSkillInY, kMenuSlideSeconds);
}

void WindowGameMain::ShowRedbagFly() { FxTXBubble::PlayOnceAndHide(_spineRedbagfly.Get(), "start"); }

void WindowGameMain::ShowTXBubble(Vec2 localPos) { FxTXBubble::Play(_txBubble.Get(), localPos); }

// Plays the change between levels on timers. At once the pointer is hidden and the panels slide
// out. After kMoveOutSeconds `onMoveOut` runs and the bottom panel returns. After the further win
// or lose interval `onComplete` runs, and the top panel and menus come back. The pointer follows
// 0.8 seconds later.
void WindowGameMain::OnUIWinningOut(std::function<void()> onMoveOut, std::function<void()> onComplete, bool winning) {
    Engine::Node* pointer = _pointer.Get();
    // Remembered so that the end of the sequence restores the pointer as it was, without showing
    // one that was already hidden.
    const bool pointerShown = pointer && pointer->ActiveSelf();
    if (pointer) pointer->SetActive(false);

    if (Engine::Node* top = _top.Get()) {
        // Starts from the place of rest, even if an earlier slide left the panel part of the way.
        top->SetAnchoredPosition({0, 0});
        Engine::DOAnchorPosY(top, kPanelOutY, 0.5f);
    }
    if (Engine::Node* bottom = _bottom.Get()) {
        bottom->SetAnchoredPosition({0, 0});
        Engine::DOAnchorPosY(bottom, -kPanelOutY, 0.5f);
    }
    HideMenu();
    // The floor stays where it is while the panels slide: the box never looks bottomless, and
    // the swept board is a closed box when the next level starts.

    const float interval = winning ? GameController::kWinIntervalSeconds : GameController::kLoseIntervalSeconds;
    Engine::Ref<WindowGameMain> self(this);
    Delay(GameController::kMoveOutSeconds, [self, interval, onMoveOut = std::move(onMoveOut),
                                            onComplete = std::move(onComplete)]() mutable {
        // The window is looked up after this call, so the check also covers whatever the callback
        // did to it.
        if (onMoveOut) onMoveOut();
        WindowGameMain* w = self.Get();
        if (!w) return;
        if (Engine::Node* bottom = w->_bottom.Get()) Engine::DOAnchorPosY(bottom, 0, 0.3f);
        // Counted from here, the interval ends at the same total time as the separate timer below.
        // An empty `onComplete` is not scheduled.
        if (onComplete) w->Delay(interval, std::move(onComplete));
    });
    Delay(GameController::kMoveOutSeconds + interval, [self, pointerShown] {
        WindowGameMain* w = self.Get();
        if (!w) return;
        // With its 0.3 second delay and 0.5 second slide the top panel is home after 0.8 seconds,
        // which is when the pointer is restored below.
        if (Engine::Node* top = w->_top.Get()) Engine::DOAnchorPosY(top, 0, 0.5f).SetDelay(0.3f);
        w->ShowMenu();
        w->Delay(0.8f, [self, pointerShown] {
            WindowGameMain* again = self.Get();
            if (again && again->_pointer) again->_pointer->SetActive(pointerShown);
        });
    });
}

void WindowGameMain::OnGuideFinished() {
    // Later calls do nothing, so the bird's appearance is requested once for each window.
    if (_checkGuide) return;
    _checkGuide = true;
    Engine::Ref<WindowGameMain> self(this);
    Delay(1.0f, [self] {
        WindowGameMain* w = self.Get();
        if (!w) return;
        if (features.showBird) features.showBird();
        ShowNode(w->_menuItemTask, Vendor::Instance().TaskEnabled());
        // The task item may just have appeared or gone, so the places are handed out again.
        w->FlowMenu();
    });
}

// ---------------------------------------------------------------- money and the heartbeat

void WindowGameMain::OnMoneyChanged() {
    // The label rolls from the previous amount to the present one, so UserMan must have updated
    // both before the event is sent.
    const UserMan& user = UserMan::Instance();
    if (UITextLabel* label = _txtMoney.Get()) label->RollNum(user.LastMoney(), user.UserMoney(), kMoneyRollSeconds, kMoneyFormat);
}

// Asks Vendor for its current state once per period, as an endless loop that waits first; nothing
// is refreshed in the first second after Init.
Engine::Routine WindowGameMain::Heartbeat() {
    while (true) {
        co_await Engine::WaitForSeconds(kHeartbeatSeconds);
        Vendor& vendor = Vendor::Instance();
        _hasWithdraw = vendor.HasWithdraw();
        Engine::Node* hand = _handIcon1.Get();
        // Acts only on a change. SetHandHint restarts the swing from its start position, so
        // calling it at each beat would keep resetting the hand.
        if (hand && _hasWithdraw != hand->ActiveSelf()) SetWithdrawHint(_hasWithdraw);
        ShowNode(_menuItemTask, vendor.TaskEnabled());
        FlowMenu();
        if (auto data = vendor.GetGuideTextData()) RefreshMoneyPrompt(*data);
        else ShowNode(_moneyPrompt, false);
    }
}

// Builds the text for a phase; absent values count as empty strings. An empty result tells
// RefreshMoneyPrompt to hide the prompt, so a new phase needs a case here before it can be seen.
std::string WindowGameMain::MoneyPromptText(const GUIInfoData& data) {
    const std::string f = data.firstValue.value_or("");
    const std::string s = data.secondValue.value_or("");
    switch (data.phase) {
        case 1:
            return "再赚<color=#DB8C4D>" + f + "</color>元\n可提现<color=#FB7E3D>" + s + "</color>元";
        case 2:
            return "今日再合成<color=#DB8C4D>" + f + "</color>个2048\n即可<color=#FB7E3D>提现</color>";
        case 3: {
            // A level that is not a whole number cannot be announced; the prompt stays hidden.
            int level = 0;
            // The whole string has to be a number: "12" is accepted and announces level 13, while
            // an empty string or "12a" is refused. The comparison of `end` catches trailing
            // characters, which from_chars alone would accept.
            const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), level);
            if (ec != std::errc() || end != s.data() + s.size()) return {};
            // Widened before 1 is added, so that the largest int does not overflow.
            return TextFormat::Format("再领<color=#DB8C4D>{0}</color>个红包\n即可升级<color=#FB7E3D>{1}</color>级",
                                      {f, static_cast<int64_t>(level) + 1});
        }
        case 4:
            return "<size=30>当日已进入防沉迷，明日奖励翻倍</size>";
        default:
            return {};
    }
}

void WindowGameMain::RefreshMoneyPrompt(const GUIInfoData& data) {
    ShowNode(_moneyPrompt, true);
    const std::string text = MoneyPromptText(data);
    // Any one of the three conditions is enough to hide the prompt. The label then keeps its old
    // text, which is replaced before the prompt is next left visible.
    if (Vendor::Instance().IsUserReachLevelLimit() || !UserMan::Instance().IsOpenBusiness() || text.empty()) {
        ShowNode(_moneyPrompt, false);
        return;
    }
    SetLabel(_txtMoneyPrompt, text);
}

// ---------------------------------------------------------------- the economy popups

void WindowGameMain::OnClickSignin() {
    // As with the other two popups below, a click does nothing while no provider has set the
    // callback.
    if (features.openSignIn) features.openSignIn();
}

void WindowGameMain::OnClickLuckyDraw() {
    if (features.openLuckyDraw) features.openLuckyDraw();
}

void WindowGameMain::OnClickFinalReward() {
    if (features.openFinalReward) features.openFinalReward();
}

// ---------------------------------------------------------------- helpers

Vec3 WindowGameMain::BombPos() const {
    // Without a bomb button the answer is the default vector, so a caller cannot tell that case
    // from a button at that very point.
    const Engine::Node* bomb = _bomb.Get();
    return bomb ? bomb->WorldPosition() : Vec3{};
}

// Calls SetActive only on a real change, so the heartbeat can repeat the same request every second
// without touching the node.
void WindowGameMain::ShowNode(const Engine::Ref<Engine::Node>& node, bool shown) {
    if (Engine::Node* n = node.Get(); n && n->ActiveSelf() != shown) n->SetActive(shown);
}

// Falls back to a scale of 1, which leaves whatever the caller multiplies by it unchanged.
Engine::Vec2 WindowGameMain::TargetBubbleWorldScale() {
    const Engine::Node* bubble = _targetBubbleNode.Get();
    return bubble ? bubble->WorldScale() : Engine::Vec2{1, 1};
}

}  // namespace Game
