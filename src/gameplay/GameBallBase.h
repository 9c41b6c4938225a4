#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "framework/ui/ViewBase.h"
#include "config/BallConfig.h"

namespace Engine {
class CircleCollider2D;
class Image;
class Material;
class Node;
class Rigidbody2D;
class TrailRenderer;
}  // namespace Engine

namespace Game {

class CollisionListener;
class GameController;

// One numbered ball on the board, bound to a copy of the ball template. It renders itself from
// its row of the ball table, reports its contacts to the controller and plays its own
// animations; every rule (merging, losing, pooling) is the controller's. A ball never leaves the
// board by itself: it hands itself to the controller's disposal list.
class GameBallBase : public ViewBase {
public:
    static constexpr float kGravityScale = 8.0f;
    static constexpr float kColliderScale = 0.96f;  // of the radius
    static constexpr float kOutOfWorldY = -3000.0f;
    static constexpr float kGroundStopSeconds = 1.0f;
    static constexpr float kUpgradeSeconds = 0.3f;
    static constexpr float kMergeAwaySeconds = 0.1f;
    static constexpr float kEnterSeconds = 0.5f;
    static inline const Engine::Vec2 kPoolPosition{0.0f, -2400.0f};

    Engine::Ref<GameController> Controller;
    int UID = 0;

    void OnCreateOver() override;
    void Init() override;

    void InitWithData(const BallConfig& config, int uid, bool smooth);

    const BallConfig* Config() const { return _hasConfig ? &_config : nullptr; }
    int Value() const { return _hasConfig ? _config.value : -1; }
    float Radius() const { return _hasConfig ? _config.radius : 0.0f; }
    // Heights of the top edge: anchored (compared with the level's lines) and local.
    float Top() const { return AnchoredPos().y + Radius(); }
    float Height() const { return LocalPosition().y + Radius(); }
    Engine::Image* BallImage() const { return image.Get(); }
    Engine::Rigidbody2D* Body() const { return _body.Get(); }
    Engine::CircleCollider2D* Collider() const { return _collider.Get(); }

    bool DropProtected() const { return _dropProtected; }
    void SetDropProtected(bool on);

    // The stay filter of a ball's collider: a ball hears the stays of the floor (they hold the
    // pile still) and of balls of its own value (they may merge); while it is protected it hears
    // every ball, since its first touch ends the protection. It does not hear the level's walls
    // and bounds (kQuietStayCategory) nor balls of other values: nothing would come of those.
    // Colliders the level does not sort stay in the default category, which every ball hears.
    static constexpr uint32_t kQuietStayCategory = Engine::Collider2D::kDefaultCategory << 1;
    static uint32_t StayCategoryOf(int value);
    // The floor a ball rests on, told by its name.
    static bool IsGround(const Engine::Node* node);
    bool WillDisposed() const { return _willDisposed; }
    // On the controller's list of balls on the board (from its fetch until it goes back to the pool).
    bool OnBoard() const { return _onBoard; }
    void SetOnBoard(bool on) { _onBoard = on; }
    bool PhysicsEnabled() const { return _physicsEnabled; }
    // Off while the ball waits, enters or merges away; on while it falls and rolls. The trails
    // streak only behind a simulated ball, never behind the waiting ball the player drags.
    void SetPhysicsEnabled(bool on);
    Engine::TrailRenderer* OwnTrail() const { return _trail.Get(); }
    float OnGroundTime() const { return _onGoundTime; }

    void StartDrop();
    void SetTop();
    void Enter(Engine::Vec2 startPos, std::function<void()> callback);
    void MergeToPos(Engine::Vec3 pos);
    // Answers the seconds after which the upgrade has settled.
    float Upgrade(const BallConfig& config, int uid, const Engine::ContactPoint2D& contact);
    void OnRestore();
    void Restored();
    void SetBallGray();
    // The controller's per-frame step for a simulated ball.
    void Tick();

    // Template parts, found when bound.
    Engine::Ref<Engine::Image> image;
    Engine::Ref<Engine::Image> number;
    Engine::Ref<Engine::Image> mask;
    Engine::Ref<Engine::TrailRenderer> ballTrail;
    std::shared_ptr<Engine::Material> matUiGray;

private:
    void UpdateSkin(bool smooth);
    void PlayRollingNumber(const Engine::ContactPoint2D& contact);
    void OnContact(int code, const Engine::Collision2D& collision);
    void OnTrigger(int code, Engine::Collider2D* other);
    void SetOwnTrail(bool on);
    void UpdateStayFilter();
    void SetTrailsEmitting(bool on);

    BallConfig _config;
    bool _hasConfig = false;
    float _onGoundTime = 0;
    bool _dropProtected = false;
    bool _willDisposed = false;
    bool _onBoard = false;
    bool _physicsEnabled = true;
    Engine::Ref<Engine::Rigidbody2D> _body;
    Engine::Ref<Engine::CircleCollider2D> _collider;
    Engine::Ref<Engine::TrailRenderer> _trail;  // the instance's own trail
    std::shared_ptr<Engine::Material> _imgMaterial;
};

}  // namespace Game
