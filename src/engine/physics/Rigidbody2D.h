#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/BodyLink.h"
#include "engine/physics/PhysicsMaterial2D.h"

class b2Body;

namespace Engine {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// A simulated body for the colliders on its node. Dynamic bodies fall and collide and write their
// position back to the node after every step; kinematic and static bodies follow their node.
// Moving the node by code (a teleport, a tween) moves the body before the next step. The body
// leaves the simulation while its node is inactive, the component disabled or Simulated off.
//
// Units: positions in board units, velocities in units per second, angles in degrees.
class Rigidbody2D final : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return _type; }
    void SetBodyType(RigidbodyType2D type);
    bool IsDynamic() const { return _type == RigidbodyType2D::Dynamic; }

    // Multiplies the world's gravity for this body.
    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);

    // The body's mass in kilograms, whatever the size of its colliders: the shapes only place the
    // centre of mass and the rotational inertia. Refused (logged) unless positive.
    float Mass() const { return _mass; }
    void SetMass(float kilograms);

    Vec2 Velocity() const;
    void SetVelocity(Vec2 unitsPerSecond);
    float AngularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    float LinearDamping() const { return _linearDamping; }
    void SetLinearDamping(float damping);
    float AngularDamping() const { return _angularDamping; }
    void SetAngularDamping(float damping);

    // Where the body is (world, board units); the node shows the same after a step.
    Vec2 Position() const;
    float Rotation() const;  // degrees
    // Moves node and body at once.
    void SetPosition(Vec2 worldPosition);

    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    void WakeUp();
    // Stops the body and lets it sleep until something touches it.
    void Sleep();
    bool SleepingAllowed() const { return _sleepingAllowed; }
    void SetSleepingAllowed(bool allowed);

    bool Simulated() const { return _simulated; }
    void SetSimulated(bool simulated);
    // True while the body takes part in the simulation.
    bool InSimulation() const;

    bool FreezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);

    // Dynamic bodies never pass through static or kinematic ones, however fast. A bullet also
    // sweeps against other dynamic bodies, at a cost; for the odd very fast body only.
    bool IsBullet() const { return _bullet; }
    void SetBullet(bool bullet);

    // The material of the colliders on this node that have none of their own.
    const PhysicsMaterial2DPtr& SharedMaterial() const { return _material; }
    void SetSharedMaterial(PhysicsMaterial2DPtr material);

    void AddForce(Vec2 force);      // kg·units/s², at the centre of mass
    void AddImpulse(Vec2 impulse);  // kg·units/s, at the centre of mass

    b2Body* B2Body() const { return _link.body; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Collider2D;
    friend class PhysicsWorld;

    void CreateBody();
    void ReleaseBody();
    void ApplyEnabled();
    void ApplyMass();
    // Colliders on this node move onto this body's fixtures (or off them).
    void RebuildColliders();

    Ref<PhysicsWorld> _world;
    BodyLink _link;
    RigidbodyType2D _type = RigidbodyType2D::Dynamic;
    float _gravityScale = 1;
    float _mass = 1;
    float _linearDamping = 0;
    float _angularDamping = 0.05f;
    Vec2 _pendingVelocity;
    float _pendingAngularVelocity = 0;
    bool _sleepingAllowed = true;
    bool _simulated = true;
    bool _freezeRotation = false;
    bool _bullet = false;
    PhysicsMaterial2DPtr _material;
};

}  // namespace Engine
