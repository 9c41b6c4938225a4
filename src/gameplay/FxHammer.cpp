#include "gameplay/FxHammer.h"

#include <cmath>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/res/ResMan.h"
#include "config/G.h"
#include "gameplay/SkeletonAnimUtil.h"

namespace Game {
namespace {

void ShowSkeleton(const Engine::Ref<Engine::SkeletonAnimation>& skeleton, bool shown) {
    if (Engine::SkeletonAnimation* s = skeleton.Get()) s->GetNode()->SetActive(shown);
}

// Plays the animation once and calls back at its end; at once when it cannot play, so that a
// broken template never leaves the hammer up or the ball on the board.
void PlayOnce(Engine::SkeletonAnimation* skeleton, const char* name, std::function<void()> callback) {
    if (skeleton && skeleton->HasAnimation(name)) {
        SkeletonAnimUtil::PlayAnim(skeleton, name, std::move(callback), false, 0);
        return;
    }
    Engine::Log::Warning(std::string("FxHammer: no animation \"") + name + "\" to play");
    if (callback) callback();
}

}  // namespace

const GKIT::UI::ViewNeeds& FxHammer::Needs() {
    static const GKIT::UI::ViewNeeds needs{
        "FxHammer", {{"spine_fx", "SkeletonAnimation"}, {"spint_hammer", "SkeletonAnimation"}, {"spine_fx2", "SkeletonAnimation"}}, {}};
    return needs;
}

FxHammer* FxHammer::Create(Engine::Node* parent) { return GKIT::ResMan::CreateUI<FxHammer>(G::Address::FxHammer, parent); }

void FxHammer::OnCreateOver() {
    ViewBase::OnCreateOver();
    _spineFx = Engine::Ref<Engine::SkeletonAnimation>(FindUI<Engine::SkeletonAnimation>("spine_fx"));
    _spineHammer = Engine::Ref<Engine::SkeletonAnimation>(FindUI<Engine::SkeletonAnimation>("spint_hammer"));
    _spineFx2 = Engine::Ref<Engine::SkeletonAnimation>(FindUI<Engine::SkeletonAnimation>("spine_fx2"));
    if (!_spineFx || !_spineHammer || !_spineFx2)
        Engine::Log::Error("FxHammer: the binder lacks spine_fx, spint_hammer or spine_fx2 (SkeletonAnimation)");
}

void FxHammer::Init() {
    ShowSkeleton(_spineFx2, false);
    SetActive(false);
}

void FxHammer::OnEnabled() {
    ShowSkeleton(_spineHammer, true);
    ShowSkeleton(_spineFx2, false);
    SkeletonAnimUtil::PlayAnim(_spineFx.Get(), kHoverFx, {}, true, 0);
    SkeletonAnimUtil::PlayAnim(_spineHammer.Get(), kHoverHammer, {}, true, 0);
}

void FxHammer::Show(Engine::Vec3 worldPos) {
    // Taken up again before the last strike landed: that strike lands now.
    FinishStrike();
    SetPosition(worldPos);
    // The hammer swings in from the side with more room: from the right over the left half of
    // the board, mirrored over the right half.
    if (Engine::SkeletonAnimation* hammer = _spineHammer.Get()) {
        const Engine::Node* parent = GetNode()->Parent();
        const bool rightHalf = parent && worldPos.x > parent->WorldPosition().x;
        Engine::Node* n = hammer->GetNode();
        const Engine::Vec3 scale = n->LocalScale();
        n->SetLocalScale({rightHalf ? -std::abs(scale.x) : std::abs(scale.x), scale.y, scale.z});
    }
    // Shown again while up (a second take-up): the hover starts over.
    if (Active()) OnEnabled();
    SetActive(true);
}

void FxHammer::Hide() {
    FinishStrike();
    SetActive(false);
}

void FxHammer::RestartSpine(std::function<void()> onHit, std::function<void()> done) {
    FinishStrike();
    _onHit = std::move(onHit);
    _done = std::move(done);
    const int strike = ++_strike;
    Engine::Ref<FxHammer> self(this);
    auto hit = [self, strike] {
        if (FxHammer* fx = self.Get(); fx && fx->_strike == strike) fx->RunHit();
    };
    auto over = [self, strike] {
        if (FxHammer* fx = self.Get(); fx && fx->_strike == strike) fx->FinishStrike();
    };
    ShowSkeleton(_spineFx2, true);
    PlayOnce(_spineHammer.Get(), kHoverHammer, {});
    // The impact first: should the animations be missing, the ball still goes before the hammer.
    PlayOnce(_spineFx2.Get(), kImpact, hit);
    PlayOnce(_spineFx.Get(), kHoverFx, over);
}

void FxHammer::RunHit() {
    if (auto hit = std::move(_onHit)) {
        _onHit = nullptr;
        hit();
    }
}

void FxHammer::FinishStrike() {
    RunHit();
    if (auto done = std::move(_done)) {
        _done = nullptr;
        done();
    }
}

}  // namespace Game
