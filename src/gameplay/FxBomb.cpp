/*
 * Moves the bomb's node with two tweens, x at constant speed and y on the configured curve, while
 * the y tween's updates turn and lift the child "root". JumpTo stores the landing callback, and
 * Land takes it out again, so a stored callback doubles as the in-flight flag. The throw counter
 * lets late tween and animation callbacks recognise that a newer throw has taken over.
 */
#include "gameplay/FxBomb.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/TweenShortcuts.h"
#include "framework/res/ResMan.h"
#include "config/G.h"
#include "config/GameConfig.h"
#include "gameplay/SkeletonAnimUtil.h"

namespace Game {

const GKIT::UI::ViewNeeds& FxBomb::Needs() {
    static const GKIT::UI::ViewNeeds needs{"FxBomb", {{"root", ""}, {"spine_bomb", "SkeletonAnimation"}}, {}};
    return needs;
}

FxBomb* FxBomb::Create(Engine::Node* parent) { return GKIT::ResMan::CreateUI<FxBomb>(G::Address::FxBomb, parent); }

void FxBomb::OnCreateOver() {
    ViewBase::OnCreateOver();
    _root = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("root"));
    _spineBomb = Engine::Ref<Engine::SkeletonAnimation>(FindUI<Engine::SkeletonAnimation>("spine_bomb"));
    if (!_root || !_spineBomb) Engine::Log::Error("FxBomb: the binder lacks root or spine_bomb (SkeletonAnimation)");
    // The flight curve is taken once, when the bomb is made.
    if (const GameConfig* config = GameConfig::Instance()) _curve = config->BombCurve;
}

void FxBomb::Init() { SetActive(false); }

float FxBomb::FlightSeconds(Engine::Vec3 from, Engine::Vec3 to) {
    const Engine::Vec3 d = to - from;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * kSecondsPerUnit;
}

void FxBomb::JumpTo(Engine::Vec3 from, Engine::Vec3 to, std::function<void()> onComplete) {
    // Thrown again before it landed: the earlier throw lands now.
    _moveX.Kill();
    _moveY.Kill();
    // The member is emptied before the call, so the callback cannot run a second time and
    // InFlight() already reads false inside it.
    if (auto earlier = std::move(_onComplete)) {
        _onComplete = nullptr;
        earlier();
    }
    _onComplete = std::move(onComplete);
    _to = to;
    Engine::Node* node = GetNode();
    SetActive(true);
    node->SetWorldPosition(from);
    if (Engine::Node* root = _root.Get()) {
        root->SetActive(true);
        root->SetLocalRotation(0);
        root->SetLocalPosition({0, 0});
    }
    if (Engine::SkeletonAnimation* burst = _spineBomb.Get()) burst->GetNode()->SetActive(false);
    // Reads _to and the node's position, so both must be set first; it gives the right turn before
    // the first tween update.
    FaceTarget();

    const float t = FlightSeconds(from, to);
    _flight = t;
    // 500 units give a hop of 150; from 800 units on the cap of 240 holds.
    _hop = std::min(kMaxHop, t / kSecondsPerUnit * kHopPerUnit);
    const int serial = ++_throw;
    Engine::Ref<FxBomb> self(this);
    _moveY = Engine::DOMoveY(node, to.y, t);
    if (!_curve.Empty()) _moveY.SetEase(_curve);
    _moveY.OnUpdate([self] {
                if (FxBomb* bomb = self.Get()) {
                    bomb->FaceTarget();
                    bomb->Hop();
                }
            })
        .OnComplete([self, serial] {
            if (FxBomb* bomb = self.Get(); bomb && bomb->_throw == serial) bomb->Land();
        });
    _moveX = Engine::DOMoveX(node, to.x, t).SetEase(Engine::Ease::Linear);
}

void FxBomb::FaceTarget() {
    Engine::Node* root = _root.Get();
    if (!root) return;
    const Engine::Vec3 at = GetNode()->WorldPosition();
    const float dx = _to.x - at.x, dy = _to.y - at.y;
    // Close to the ball the direction means nothing: the bomb keeps its last turn.
    if (dx * dx + dy * dy < 1e-4f) return;
    // Up (0, 1) turned by the angle points along (dx, dy).
    constexpr float kDegrees = 57.29577951308232f;
    // A target straight to the right gives atan2(-1, 0), a turn of -90 degrees.
    root->SetLocalRotation(std::atan2(-dx, dy) * kDegrees);
}

// A parabola over the elapsed share of time, independent of the flight curve: a quarter of the way
// in it stands at 0.75 of _hop, halfway at the full _hop, and at both ends at 0, so the bomb still
// meets its target. It shifts the root, not the node, and so leaves FaceTarget's measurement
// alone.
void FxBomb::Hop() {
    Engine::Node* root = _root.Get();
    if (!root || _flight <= 0) return;
    const float p = std::clamp(_moveY.Elapsed() / _flight, 0.0f, 1.0f);
    root->SetLocalPosition({0, 4 * _hop * p * (1 - p)});
}

void FxBomb::Land() {
    if (auto done = std::move(_onComplete)) {
        _onComplete = nullptr;
        done();
    }
    if (Engine::Node* root = _root.Get()) root->SetActive(false);
    Engine::SkeletonAnimation* burst = _spineBomb.Get();
    // Without the burst there is no animation end to hide the bomb, so it is hidden here.
    if (!burst || !burst->HasAnimation(kBurst)) {
        SetActive(false);
        return;
    }
    burst->GetNode()->SetActive(true);
    Engine::Ref<FxBomb> self(this);
    const int serial = _throw;
    SkeletonAnimUtil::PlayAnim(
        burst, kBurst,
        [self, serial] {
            // A new throw may have started while this one burst.
            if (FxBomb* bomb = self.Get(); bomb && bomb->_throw == serial) bomb->SetActive(false);
        },
        false, 0);
}

}  // namespace Game
