#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/BodyLink.h"

class b2World;

namespace Engine {

class Collider2D;
class ContactTracker;
class Node;
class Runtime;

// The closest hit of a ray cast. Empty (false) when nothing was hit.
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vec2 point;          // world, board units
    Vec2 normal;         // unit, the surface normal at the point
    float distance = 0;  // from the ray's origin, board units
    float fraction = 0;  // distance / the ray's length

    explicit operator bool() const { return collider.Get() != nullptr; }
};

// The physics world of one runtime: a Box2D world in metres behind an interface in board units
// (100 units per metre). It lives on a persistent root node named "PhysicsWorld", made on first
// use, so every runtime (every test) starts with an empty world.
//
// Each fixed step of the frame loop: bodies whose node was moved by code take the node's world
// position and rotation; Box2D steps (1/60 s, 8 velocity and 3 position iterations); moving
// bodies write their position and rotation back to their node; then the contacts collected in
// the step go to the ContactReceiver2D components on the nodes.
class PhysicsWorld final : public Component {
public:
    static constexpr const char* kNodeName = "PhysicsWorld";
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    static constexpr Vec2 kDefaultGravity{0.0f, -981.0f};  // board units per s², 9.81 m/s²
    // Approach speed below which contacts do not bounce, board units per second. Box2D's own
    // default (1 m/s) is less than the speed a ball under eight times gravity gains in one 1/60 s
    // step (1.31 m/s), so resting balls with a bouncy material would bounce on every step and a
    // pile would never settle. 3 m/s keeps resting contacts still while a ball dropped from
    // ten units up (4 m/s on impact at that gravity) still bounces.
    static constexpr float kDefaultBounceThreshold = 300.0f;

    // The world of the current runtime, made on first use. Null (logged) without a runtime.
    static PhysicsWorld* Get();
    // The world of the current runtime when it exists; never makes one.
    static PhysicsWorld* Find();

    explicit PhysicsWorld(Runtime* runtime);
    ~PhysicsWorld() override;

    Vec2 Gravity() const;
    void SetGravity(Vec2 unitsPerSecondSquared);
    float BounceThreshold() const { return _bounceThreshold; }
    // Applies to every collider and to the contacts already touching.
    void SetBounceThreshold(float unitsPerSecond);
    bool SleepingAllowed() const;
    void SetSleepingAllowed(bool allowed);

    // One fixed step of `seconds`; the frame loop calls it. Refused (logged) from inside a step.
    void Step(float seconds);
    uint64_t StepCount() const { return _stepCount; }
    // Wall time spent inside Box2D's own step (the solver, without the node sync and the contact
    // dispatch around it), summed over every step so far; for benchmarks that weigh the rest of a
    // frame against it.
    uint64_t SolverNanoseconds() const { return _solverNanoseconds; }

    // The closest collider along the ray, within `distance` board units. Disabled colliders and
    // bodies out of the simulation are never hit; triggers only when `hitTriggers` is set.
    // A ray of no length is a point query at `origin`.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, bool hitTriggers = true) const;
    // A collider whose shape contains the world point, or null.
    Collider2D* OverlapPoint(Vec2 point, bool hitTriggers = true) const;

    size_t BodyCount() const { return _links.size(); }
    // The Box2D world, for benchmarks and debug drawing. Null once torn down.
    b2World* B2World() const { return _b2.get(); }

protected:
    void OnDestroy() override;

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    friend class ContactTracker;

    struct ParentInfo {
        const Node* node = nullptr;
        uint64_t id = 0;
        Affine2 toWorld, toLocal;
        float rotation = 0;
        Vec2 rectPosition, rectSize;
        uint32_t version = 0;
        uint64_t stamp = 0;
    };

    // Bodies, for the components that own them.
    b2Body* CreateBody(BodyLink& link, int b2Type);
    void DestroyBody(BodyLink& link);
    // The body takes the node's world position and rotation now.
    void PullFromNode(BodyLink& link);
    void RegisterCollider(Collider2D* collider);
    void UnregisterCollider(Collider2D* collider);
    // The collider is going for good: queued contact events keep only its partners' side.
    void ForgetCollider(Collider2D* collider);
    bool Stepping() const { return _stepping; }

    const ParentInfo& ParentOf(const Node* node, bool refresh);
    void Refresh(ParentInfo& info);
    void Record(BodyLink& link, const ParentInfo& parent);
    bool NodeMoved(const BodyLink& link, const ParentInfo& parent) const;
    void PullNodes();
    void PushNodes();
    void Teardown();

    std::unique_ptr<b2World> _b2;
    std::unique_ptr<ContactTracker> _contacts;
    std::vector<BodyLink*> _links;
    std::vector<Collider2D*> _colliders;
    std::vector<ParentInfo> _parents;
    size_t _lastParent = 0;
    uint64_t _stamp = 1;
    uint64_t _stepCount = 0;
    uint64_t _solverNanoseconds = 0;
    float _bounceThreshold = kDefaultBounceThreshold;
    bool _stepping = false;     // Box2D is stepping: the world is locked
    bool _dispatching = false;  // handlers are running
    Runtime* _runtime = nullptr;
    int _hookId = 0;

    static inline Ref<PhysicsWorld> _current;
};

}  // namespace Engine
