/*
 * Plays the level-success show and then reports back. PlaySuccess places and dresses the ball,
 * then starts two timelines: the ball's own movement and, after a delay, the effect. The effect's
 * animator event starts the final flight to the top bubble, after which the stored callback runs
 * and the popup closes. Pending steps hold a Ref to the popup, since it may be gone when they
 * fire.
 */
#include "ui/WindowSuccess.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/ui/Image.h"

namespace Game {

const GKIT::UI::ViewNeeds& WindowSuccess::Needs() {
    static const GKIT::UI::ViewNeeds needs{"WindowSuccess", {{"target_ball", ""}, {"effect_root", "Animator"}, {"image_target_ball", "Image"}, {"ball_num", "Image"}}, {}};
    return needs;
}

void WindowSuccess::OnCreateOver() {
    PopupBase::OnCreateOver();
    _root = FindUI<Engine::Node>("root");
    _topBubble = FindUI<Engine::Node>("top_bubble");
    _targetBall = FindUI<Engine::Node>("target_ball");
    _effectRoot = FindUI<Engine::Node>("effect_root");
    _imageTargetBall = FindUI<Engine::Image>("image_target_ball");
    _ballNum = FindUI<Engine::Image>("ball_num");
    // The root and top_bubble parts are left out of this check; code that uses the bubble copes
    // without it.
    if (!_targetBall || !_effectRoot || !_imageTargetBall || !_ballNum)
        Engine::Log::Error("WindowSuccess: the template lacks target_ball, effect_root, image_target_ball or ball_num");
}

void WindowSuccess::Init() {
    PopupBase::Init();
    // Kept hidden until PlayEffect switches it on.
    if (Engine::Node* effect = _effectRoot.Get()) effect->SetActive(false);
}

// Gives the bubble a wanted world scale by dividing out its parent's. A wanted 1.5 under a parent
// at 0.5 needs a local scale of 3. A zero parent scale or a non-finite input leaves the bubble
// unchanged, as the division would give no usable scale.
void WindowSuccess::MatchTopBubbleScale(Engine::Vec2 worldScale) {
    Engine::Node* bubble = _topBubble.Get();
    const Engine::Node* parent = bubble ? bubble->Parent() : nullptr;
    if (!parent) return;
    const Engine::Vec2 base = parent->WorldScale();
    if (base.x == 0 || base.y == 0 || !std::isfinite(worldScale.x) || !std::isfinite(worldScale.y)) return;
    bubble->SetLocalScale({worldScale.x / base.x, worldScale.y / base.y, 1});
}

// Needs the parts found by OnCreateOver. The callback, bubble position and ball data are stored
// because the later steps run long after this call has returned.
void WindowSuccess::PlaySuccess(Engine::Vec3 topBubblePos, const BallConfig& config, Engine::Vec3 ballPos,
                                std::function<void()> callBack) {
    _callBack = std::move(callBack);
    _topBubblePos = topBubblePos;
    _ballConfig = config;
    // The image spans the ball's diameter: a radius of 60 gives 120 by 120.
    _targetSize = {2 * config.radius, 2 * config.radius};
    if (Engine::Node* bubble = _topBubble.Get()) bubble->SetWorldPosition(topBubblePos);
    if (Engine::Node* ball = _targetBall.Get()) ball->SetWorldPosition(ballPos);
    if (Engine::Image* image = _imageTargetBall.Get()) {
        // Without a sprite supplier the image keeps the sprite it has; the size is set either way.
        if (BallSprite) image->SetSprite(BallSprite(config.value));
        image->GetNode()->SetSize(_targetSize);
    }
    if (Engine::Image* number = _ballNum.Get()) {
        if (NumberSprite) number->SetSprite(NumberSprite(config.value));
        // The native size comes from the sprite, so it is applied only when there is one.
        if (number->GetSprite()) number->SetNativeSize();
    }
    PlayAnimation();
}

void WindowSuccess::PlayAnimation() {
    Engine::Ref<WindowSuccess> self(this);
    // Scheduled before the ball is looked up, so the effect still plays when the ball is missing.
    Delay(kEffectDelay, [self] {
        if (WindowSuccess* w = self.Get()) w->PlayEffect();
    });
    Engine::Node* ball = _targetBall.Get();
    if (!ball) return;
    // The steps run one after another for 2 seconds in all: to the anchor origin in 0.6, shrink in
    // 0.4, grow in 1.0. The effect's delay runs beside them and does not wait for their end.
    Engine::Tweens::NewSequence()
        .Append(Engine::DOAnchorPos(ball, {0, 0}, 0.6f))
        .Append(Engine::DOScale(ball, 0.2f, 0.4f))
        .Append(Engine::DOScale(ball, 1.4f, 1.0f));
}

void WindowSuccess::PlayEffect() {
    Engine::Node* effect = _effectRoot.Get();
    if (!effect) return;
    effect->SetActive(true);
    _effectStarted = true;
    auto* animator = effect->GetComponent<Engine::Animator>();
    if (!animator) {
        // Without its animator the effect never says "Over", and the popup stays open.
        Engine::Log::Error("WindowSuccess: effect_root has no animator");
        return;
    }
    Engine::Ref<WindowSuccess> self(this);
    // Attached before the trigger is set, so an event sent early in the animation is not missed.
    animator->OnEvent = [self](const std::string& name) {
        if (WindowSuccess* w = self.Get()) w->OnEffectEvent(name);
    };
    animator->SetTrigger(kEffectTrigger);
}

void WindowSuccess::OnEffectEvent(const std::string& eventName) {
    if (eventName != kEffectOverEvent || _overHandled) return;
    // A looping effect may say "Over" again; the level moves on once.
    _overHandled = true;
    Engine::Node* ball = _targetBall.Get();
    if (!ball) return;
    Engine::Ref<WindowSuccess> self(this);
    // The flight, rescale and resize take 0.6 seconds together. The two bounce animations then
    // start as sequences of their own, so they play while this one waits out kCallbackDelay.
    Engine::Tweens::NewSequence()
        .Append(Engine::DOMove(ball, _topBubblePos, 0.3f))
        .Append(Engine::DOScale(ball, 1.0f, 0.2f))
        .Append(Engine::DOSizeDelta(ball, _targetDefault, 0.1f))
        .AppendCallback([self] {
            if (WindowSuccess* w = self.Get()) {
                w->PlayBubbleAnimation();
                w->PlayBallAnimation();
            }
        })
        .AppendInterval(kCallbackDelay)
        .AppendCallback([self] {
            WindowSuccess* w = self.Get();
            if (!w) return;
            // Copied first, so the function outlives the popup if the callback destroys it. The
            // Ref is read again afterwards because the callback may have closed the popup itself.
            if (auto callBack = w->_callBack) callBack();
            if (WindowSuccess* still = self.Get(); still && !still->IsClosed()) still->OnClose();
        });
}

void WindowSuccess::PlayBubbleAnimation() {
    if (Engine::Image* number = _ballNum.Get()) {
        Engine::Node* n = number->GetNode();
        const Engine::Vec2 size = n->Size();
        // Scales both sides by one factor, so the height becomes kBubbleNumberHeight and the
        // proportions stay. An 80 by 40 number brought to half its height ends at 40 by 20. A zero
        // height is skipped, as it cannot be divided by.
        if (size.y > 0) Engine::DOSizeDelta(n, size * (kBubbleNumberHeight / size.y), 0.2f);
    }
    if (Engine::Node* bubble = _topBubble.Get())
        Engine::Tweens::NewSequence()
            .Append(Engine::DOScale(bubble, 1.2f, 0.2f))
            .Append(Engine::DOScale(bubble, 1.0f, 0.1f));
}

// A 0.7 second bounce that ends at scale 1, the scale the flight left the ball with.
void WindowSuccess::PlayBallAnimation() {
    Engine::Node* ball = _targetBall.Get();
    if (!ball) return;
    Engine::Tweens::NewSequence()
        .Append(Engine::DOScale(ball, 0.8f, 0.2f))
        .Append(Engine::DOScale(ball, 1.2f, 0.3f))
        .Append(Engine::DOScale(ball, 1.0f, 0.2f));
}

}  // namespace Game
