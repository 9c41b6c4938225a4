#pragma once

#include <functional>

#include "engine/physics/ContactReceiver2D.h"

namespace Engine {
class Collider2D;
class Collision2D;
}  // namespace Engine

namespace Game {

// Hears the contacts of the colliders on its node and forwards each with its code to one of two
// subscribers: collision codes with the collision, trigger codes with the other collider.
class CollisionListener final : public Engine::ContactReceiver2D {
public:
    static constexpr int K_ON_COLLISION_ENTER = 1;
    static constexpr int K_ON_COLLISION_EXIT = 2;
    static constexpr int K_ON_COLLISION_STAY = 3;
    static constexpr int K_ON_TRIGGER_ENTER = 4;
    static constexpr int K_ON_TRIGGER_EXIT = 5;
    static constexpr int K_ON_TRIGGER_STAY = 6;

    using CollisionHandler = std::function<void(int code, const Engine::Collision2D& collision)>;
    using TriggerHandler = std::function<void(int code, Engine::Collider2D* other)>;

    void SetCollisionHandler(CollisionHandler handler) { _onCollision = std::move(handler); }
    void SetTriggerHandler(TriggerHandler handler) { _onTrigger = std::move(handler); }

    // The trigger flag of the collider on this node (false without one).
    bool IsTrigger() const;
    void SetIsTrigger(bool trigger);

    void OnCollisionEnter2D(const Engine::Collision2D& c) override { Collision(K_ON_COLLISION_ENTER, c); }
    void OnCollisionStay2D(const Engine::Collision2D& c) override { Collision(K_ON_COLLISION_STAY, c); }
    void OnCollisionExit2D(const Engine::Collision2D& c) override { Collision(K_ON_COLLISION_EXIT, c); }
    void OnTriggerEnter2D(Engine::Collider2D* other) override { Trigger(K_ON_TRIGGER_ENTER, other); }
    void OnTriggerStay2D(Engine::Collider2D* other) override { Trigger(K_ON_TRIGGER_STAY, other); }
    void OnTriggerExit2D(Engine::Collider2D* other) override { Trigger(K_ON_TRIGGER_EXIT, other); }

private:
    void Collision(int code, const Engine::Collision2D& c) {
        if (_onCollision) _onCollision(code, c);
    }
    void Trigger(int code, Engine::Collider2D* other) {
        if (_onTrigger) _onTrigger(code, other);
    }

    CollisionHandler _onCollision;
    TriggerHandler _onTrigger;
};

}  // namespace Game
