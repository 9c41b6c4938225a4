/*
 * Binds a ball's images, body, collider and trails and carries it through one life after another.
 * Init wires the contact handlers, InitWithData loads a row, Enter grows the ball in with physics
 * off, StartDrop lets it fall, and MergeToPos or Upgrade plays its side of a merge. Contacts go on
 * to the controller, which also receives the ball through OnRestore; Restored then clears pending
 * calls and resets the pose for the next life. Init has to run before InitWithData, which skips a
 * body or collider not yet found.
 */
#include "gameplay/GameBallBase.h"

#include <bit>
#include <string>

#include "engine/anim/TrailRenderer.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Image.h"
#include "gameplay/CollisionListener.h"
#include "gameplay/GameController.h"
#include "ui/UIMan.h"

namespace Game {

using Engine::Vec2;
using Engine::Vec3;

namespace {

bool NameHas(const Engine::Node* node, const char* part) {
    return node && node->Name().find(part) != std::string::npos;
}

// Trail widths shrink on long screens: r / (height ÷ width, whole, plus 5).
float TrailDivisor() {
    Vec2 screen{1080, 1920};
    if (UIMan::HasInstance()) screen = UIMan::Instance().ScreenSize();
    // The cast drops the fraction: 1080 x 1920 gives 1 and a divisor of 6, 1080 x 2400 gives 2 and
    // a divisor of 7. A zero width counts as ratio 0 instead of dividing by it.
    const int ratio = screen.x > 0 ? static_cast<int>(screen.y / screen.x) : 0;
    return static_cast<float>(ratio + 5);
}

}  // namespace

void GameBallBase::OnCreateOver() {
    ViewBase::OnCreateOver();
    image = FindUI<Engine::Image>("image");
    number = FindUI<Engine::Image>("number");
    mask = FindUI<Engine::Image>("mask");
    ballTrail = FindUI<Engine::TrailRenderer>("ball_trail");
    if (auto* gray = FindUI<Engine::Image>("mat_ui_gray")) matUiGray = gray->GetMaterial();
}

void GameBallBase::Init() {
    ViewBase::Init();
    _body = GetComponent<Engine::Rigidbody2D>();
    _collider = GetComponent<Engine::CircleCollider2D>();
    // A ball touching this one finds it through the collider it touched.
    if (auto* collider = _collider.Get()) collider->SetOwner<GameBallBase>(this);
    _trail = GetComponent<Engine::TrailRenderer>();
    // Kept so that Restored can undo SetBallGray.
    if (image) _imgMaterial = image->GetMaterial();
    auto* listener = GetComponent<CollisionListener>();
    if (!listener) listener = AddComponent<CollisionListener>();
    Engine::Ref<GameBallBase> self(this);
    listener->SetCollisionHandler([self](int code, const Engine::Collision2D& c) {
        if (auto* ball = self.Get()) ball->OnContact(code, c);
    });
    listener->SetTriggerHandler([self](int code, Engine::Collider2D* other) {
        if (auto* ball = self.Get()) ball->OnTrigger(code, other);
    });
}

void GameBallBase::InitWithData(const BallConfig& config, int uid, bool smooth) {
    _willDisposed = false;
    _config = config;
    // Has to be set before UpdateStayFilter below, since Value() answers -1 until then.
    _hasConfig = true;
    _onGoundTime = 0;
    // The first touch of another ball switched this trail off; a new row switches it on again.
    SetOwnTrail(true);
    if (auto* body = _body.Get()) body->SetGravityScale(kGravityScale);
    UID = uid;
    SetName("ball_" + std::to_string(uid));
    UpdateSkin(smooth);
    UpdateStayFilter();
}

uint32_t GameBallBase::StayCategoryOf(int value) {
    // One bit a value, above the default and the quiet categories; values share a bit only when
    // there are more than 30 of them (they then hear each other's stays too).
    const auto v = static_cast<uint32_t>(value);
    // A power of two uses its exponent: 8 gives index 3 and a shift of 5. Other values use the
    // remainder by 30, so the -1 of a ball without a row gives index 15. The highest index, 29,
    // shifts by 31, the last place in 32 bits.
    const int index = value > 0 && std::has_single_bit(v) ? std::countr_zero(v) : static_cast<int>(v % 30u);
    return Engine::Collider2D::kDefaultCategory << (2 + index % 30);
}

bool GameBallBase::IsGround(const Engine::Node* node) { return NameHas(node, "wall_ground"); }

void GameBallBase::SetDropProtected(bool on) {
    _dropProtected = on;
    UpdateStayFilter();
}

// The collider holds a snapshot of the value and the protection, so this has to run after either
// changes.
void GameBallBase::UpdateStayFilter() {
    Engine::CircleCollider2D* collider = _collider.Get();
    if (!collider) return;
    const uint32_t category = StayCategoryOf(Value());
    collider->SetStayFilter(category, _dropProtected ? Engine::Collider2D::kEveryCategory & ~kQuietStayCategory
                                                     : Engine::Collider2D::kDefaultCategory | category);
}

void GameBallBase::SetOwnTrail(bool on) {
    if (auto* t = _trail.Get()) t->SetEnabled(on);
}

void GameBallBase::UpdateSkin(bool smooth) {
    const int v = _config.value;
    const float r = _config.radius;
    GameController* controller = Controller.Get();
    if (Engine::Image* img = image.Get()) {
        // Upgrade's shrink to 0 may still be running and would pull the new picture down with it.
        Engine::Tweens::Kill(img->GetNode());
        if (controller)
            if (auto sprite = controller->GetBallSprite(v)) img->SetSprite(std::move(sprite));
        img->GetNode()->SetLocalScale(1.0f);
        img->GetNode()->SetSize({2 * r, 2 * r});
    }
    // For a radius of 50 the picture is 100 wide and the mask 90.
    if (Engine::Image* m = mask.Get()) m->GetNode()->SetSize({1.8f * r, 1.8f * r});
    if (auto* body = _body.Get()) body->SetMass(1);
    if (Engine::Image* num = number.Get()) {
        // A rolling number still going from an earlier upgrade would carry the digits off again.
        Engine::Tweens::Kill(num->GetNode());
        if (controller)
            if (auto sprite = controller->GetNumberSprite(v)) num->SetSprite(std::move(sprite));
        // Going back to the sprite's own size first keeps the 1.6 from piling up: a 40 wide number
        // becomes 64 each time, not 64 and then 102.4.
        num->SetNativeSize();
        num->GetNode()->SetSize(num->GetNode()->Size() * 1.6f);
        num->GetNode()->SetLocalPosition({0, 0, 0});
    }
    if (auto* trail = ballTrail.Get()) {
        const float width = r / TrailDivisor();
        trail->SetWidths(width, width);
        trail->SetColors(_config.color, _config.color);
    }
    if (auto* collider = _collider.Get()) {
        const float target = kColliderScale * r;
        // An earlier growth still running would overwrite the new radius.
        Engine::Tweens::Kill(collider);
        // An upgraded ball lies among others, so its circle grows over 0.2 s and pushes them aside
        // gradually; a jump to full size would start with a deep overlap.
        if (smooth) {
            Engine::Ref<Engine::CircleCollider2D> ref(collider);
            Engine::Tweens::To([ref] { return ref ? ref->Radius() : 0.0f; },
                               [ref](float value) {
                                   if (ref && value > 0) ref->SetRadius(value);
                               },
                               target, 0.2f)
                .SetTarget(collider);
        } else {
            collider->SetRadius(target);
        }
    }
}

void GameBallBase::SetPhysicsEnabled(bool on) {
    Engine::Rigidbody2D* body = _body.Get();
    // The motion is cleared only on the change from on to off, and before the body turns
    // kinematic, because a kinematic body keeps moving at the velocity it has.
    if (body && _physicsEnabled && !on) {
        body->SetVelocity({});
        body->SetAngularVelocity(0);
        body->Sleep();
    }
    // Only a real change reaches the trails; a repeated "on" would wipe the streak of a ball
    // already falling.
    if (on != _physicsEnabled) SetTrailsEmitting(on);
    _physicsEnabled = on;
    if (body) body->SetBodyType(on ? Engine::RigidbodyType2D::Dynamic : Engine::RigidbodyType2D::Kinematic);
    if (auto* collider = _collider.Get()) collider->SetEnabled(on);
}

void GameBallBase::SetTrailsEmitting(bool on) {
    for (Engine::TrailRenderer* trail : {_trail.Get(), ballTrail.Get()}) {
        if (!trail) continue;
        // A trail starts where the ball starts falling, not along the path it was aimed on.
        if (on) trail->Clear();
        trail->SetEmitting(on);
    }
}

void GameBallBase::StartDrop() {
    SetPhysicsEnabled(true);
    // The protection widens the stay filter to balls of other values and lasts until
    // SetDropProtected(false).
    SetDropProtected(true);
}

void GameBallBase::SetTop() {
    if (Engine::Node* n = GetNode()) n->SetAsLastSibling();
}

void GameBallBase::Tick() {
    // A ball merging away already has its OnRestore call pending, so it must not be handed over
    // from here as well.
    if (_willDisposed) return;
    // The limit of -3000 lies below the pool position at -2400, so a parked ball does not count as
    // fallen out.
    if (LocalPosition().y < kOutOfWorldY) {
        SetPhysicsEnabled(false);
        SetActive(false);
        OnRestore();
    }
}

void GameBallBase::Enter(Vec2 startPos, std::function<void()> callback) {
    SetPhysicsEnabled(false);
    SetActive(true);
    SetLocalPosition(startPos);
    Engine::Node* n = GetNode();
    n->SetLocalScale(0.0f);
    // The elastic ease swings past full size before it settles at 1, at the moment the callback is
    // due.
    Engine::DOScale(n, 1.0f, kEnterSeconds).SetEase(Engine::Ease::OutElastic);
    Delay(kEnterSeconds, std::move(callback));
}

void GameBallBase::MergeToPos(Vec3 pos) {
    SetTop();
    // Set before the move starts, so that Tick leaves the ball alone and WillDisposed() tells
    // others it is on its way out.
    _willDisposed = true;
    SetPhysicsEnabled(false);
    Engine::DOLocalMove(GetNode(), pos, kMergeAwaySeconds);
    Delay(kMergeAwaySeconds, [this] { OnRestore(); });
}

// The old picture shrinks for 0.1 s, then the bubble shows and the new row is loaded. The 0.3 s
// answered covers that, the collider's growth and the picture's swell to 1.2; the picture's return
// to 1 runs until 0.5 s and the rolling number until 0.6 s.
float GameBallBase::Upgrade(const BallConfig& config, int uid, const Engine::ContactPoint2D& contact) {
    SetTop();
    if (Engine::Image* img = image.Get()) Engine::DOScale(img->GetNode(), 0.0f, 0.1f);
    Delay(0.1, [this] {
        if (GameController* c = Controller.Get()) c->ShowTXBubble(LocalPosition());
    });
    // The contact is copied: its colliders are only lent for the length of the contact call.
    Engine::ContactPoint2D kept = contact;
    Delay(0.1, [this, config, uid, kept] {
        // Comes first because UpdateSkin kills the tweens on the picture and the number and resets
        // both; animations started earlier would be lost. PlayRollingNumber also needs the new
        // radius.
        InitWithData(config, uid, true);
        PlayRollingNumber(kept);
        Engine::Image* img = image.Get();
        if (!img) return;
        Engine::Node* node = img->GetNode();
        Engine::DOScale(node, 1.2f, 0.2f).OnComplete([node] { Engine::DOScale(node, 1.0f, 0.2f); });
        // The picture hops 60 units up and lands where it began; the last step then sets x and y
        // to exactly 0.
        Engine::DOLocalJump(node, node->LocalPosition(), 60, 1, 0.2f).SetDelay(0.1f).OnComplete([node] {
            node->SetLocalPosition({0, 0, node->LocalPosition().z});
        });
    });
    return kUpgradeSeconds;
}

void GameBallBase::PlayRollingNumber(const Engine::ContactPoint2D& contact) {
    Engine::Image* num = number.Get();
    if (!num) return;
    Engine::Node* node = num->GetNode();
    const float r = Radius();
    // With a normal of (0, 1) and a radius of 50 the number moves to (0, 50), sweeps to (0, -50),
    // is set back to (0, 50) at once, sweeps again and returns to its place. Both sweeps run the
    // same way, so the digits seem to roll round the ball, in 0.5 s altogether.
    Vec2 o = contact.normal * r;
    Engine::Collider2D* collider = contact.Collider();
    // The contact is used 0.1 s after it happened, and its collider may be gone. The number then
    // starts out to the left: a width of 64 and a radius of 50 give x = -82.
    if (!collider || !collider->GetNode()) o = {-(node->Size().x / 2) - r, 0};
    const Vec3 p = node->LocalPosition();
    const Vec3 at{o.x, o.y, p.z}, opposite{-o.x, -o.y, p.z};
    // The number's node is the target, so the Kill in UpdateSkin can stop the whole sequence.
    Engine::Tweens::NewSequence()
        .Append(Engine::DOLocalMove(node, at, 0.1f))
        .Append(Engine::DOLocalMove(node, opposite, 0.15f))
        .AppendCallback([node, at] { node->SetLocalPosition(at); })
        .Append(Engine::DOLocalMove(node, opposite, 0.15f))
        .AppendCallback([node, at] { node->SetLocalPosition(at); })
        .Append(Engine::DOLocalMove(node, p, 0.1f))
        .SetTarget(node);
}

void GameBallBase::OnRestore() {
    if (GameController* c = Controller.Get()) c->CollectBall(this);
}

void GameBallBase::Restored() {
    // A pooled ball must not wake up later through a call still pending from its last life.
    StopAllRoutines();
    // Ends the scaling from Enter and the move from MergeToPos, which could still shift or resize
    // the parked ball.
    Engine::Tweens::Kill(GetNode());
    SetPhysicsEnabled(false);
    // The next life starts upright and still: a ball that rolled would otherwise come back as the
    // waiting ball with its number on its side.
    if (auto* body = _body.Get()) {
        // SetPhysicsEnabled clears the motion only if physics was on, so a ball that was already
        // switched off is stilled here.
        body->SetVelocity({});
        body->SetAngularVelocity(0);
    }
    GetNode()->SetLocalRotation(0);
    SetActive(false);
    SetLocalPosition(kPoolPosition);
    if (Engine::Image* img = image.Get()) {
        // Upgrade may have been cut short with the picture shrunk or swollen.
        img->GetNode()->SetLocalScale(1.0f);
        img->SetMaterial(_imgMaterial);
    }
}

void GameBallBase::SetBallGray() {
    // The picture stays grey until Restored gives it its own material back.
    if (Engine::Image* img = image.Get(); img && matUiGray) img->SetMaterial(matUiGray);
}

void GameBallBase::OnContact(int code, const Engine::Collision2D& collision) {
    const Engine::Collider2D* touched = collision.Collider();
    // A ball is known by the owner that Init set on its collider; only a collider without one is
    // tested for being the floor.
    GameBallBase* otherBall = touched ? touched->Owner<GameBallBase>() : nullptr;
    const bool ball = otherBall != nullptr;
    const bool ground = !ball && IsGround(collision.GetNode());
    GameController* controller = Controller.Get();
    if (ball && code == CollisionListener::K_ON_COLLISION_ENTER) {
        _onGoundTime = 0;
        if (controller) controller->OnBallsHit(this, otherBall, collision);
        // Only the ball's own trail goes off; ballTrail keeps drawing.
        SetOwnTrail(false);
    }
    // Balls already in touch are reported again on each stay, so a pair that did not merge on its
    // first touch gets further chances.
    if (ball && code == CollisionListener::K_ON_COLLISION_STAY && controller)
        controller->OnBallsHit(this, otherBall, collision);
    if (ground && code == CollisionListener::K_ON_COLLISION_STAY) {
        // A ball that has lain on the floor for a second is held still, so a pile never creeps.
        if (_onGoundTime < kGroundStopSeconds) {
            _onGoundTime += Engine::Time::FixedDeltaTime();
        } else if (auto* body = _body.Get()) {
            body->SetVelocity({});
        }
    }
    // Leaving the floor starts the count over, as touching another ball does above.
    if (ground && code == CollisionListener::K_ON_COLLISION_EXIT) _onGoundTime = 0;
}

void GameBallBase::OnTrigger(int code, Engine::Collider2D* other) {
    // Touching a bound hands the ball over at once, without waiting for the height check in Tick.
    if (code == CollisionListener::K_ON_TRIGGER_ENTER && other && NameHas(other->GetNode(), "wall_bound")) OnRestore();
}

}  // namespace Game
