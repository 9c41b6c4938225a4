/*
 * Keeps a node's rigidbody settings in fields and mirrors them onto a Box2D body whenever one
 * exists, so setters work before the body is made. The first successful enable creates the body
 * from those fields; later enables and disables switch the same body on and off, and destruction
 * releases it. Colliders are rebuilt whenever the body appears or goes, because their fixtures
 * hang on it. ApplyEnabled decides whether the body takes part in the simulation, and ApplyMass
 * must run after whatever makes Box2D recompute mass from the shapes.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>
#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic: return b2_dynamicBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}

// Starts with a space so it can follow the class name directly in a log message; empty without a
// node.
std::string Where(const Component* c) { return c->GetNode() ? " on \"" + c->GetNode()->Path() + "\"" : ""; }

}  // namespace

Rigidbody2D::Rigidbody2D() { SetFrameCalls(false, false); }

// Covers a component deleted without OnDestroy. After OnDestroy the body is already null and the
// call returns at once.
Rigidbody2D::~Rigidbody2D() { ReleaseBody(); }

void Rigidbody2D::OnEnable() {
    // Disabling keeps the body, so it is missing here on the first enable or when an earlier
    // creation failed, which is then tried again.
    if (!_link.body) {
        CreateBody();
        return;
    }
    ApplyEnabled();
}

// ApplyEnabled reads the state itself, so IsActiveAndEnabled must already be false when this runs.
void Rigidbody2D::OnDisable() { ApplyEnabled(); }

void Rigidbody2D::OnDestroy() { ReleaseBody(); }

void Rigidbody2D::CreateBody() {
    PhysicsWorld* world = PhysicsWorld::Get();
    if (!world || !world->B2World()) return;
    _world = world;
    _link.node = GetNode();
    _link.rigidbody = this;
    b2Body* body = world->CreateBody(_link, ToB2(_type));
    if (!body) return;
    body->SetGravityScale(_gravityScale);
    body->SetLinearDamping(_linearDamping);
    body->SetAngularDamping(_angularDamping);
    body->SetSleepingAllowed(_sleepingAllowed);
    body->SetFixedRotation(_freezeRotation);
    body->SetBullet(_bullet);
    // Velocities set while there was no body take effect here.
    body->SetLinearVelocity(ToMetres(_pendingVelocity));
    body->SetAngularVelocity(_pendingAngularVelocity * kDeg2Rad);
    ApplyEnabled();
    // The mass comes last: it is scaled from the fixtures that the rebuild puts on the body.
    RebuildColliders();
    ApplyMass();
}

void Rigidbody2D::ReleaseBody() {
    if (!_link.body) return;
    Node* node = GetNode();
    // Fixtures first: they belong to the body about to go.
    if (node)
        for (size_t i = 0; i < node->ComponentCount(); ++i)
            if (auto* c = dynamic_cast<Collider2D*>(node->GetComponentAt(i)); c && c->_rigidbody == this)
                c->DestroyFixtures();
    // If the world is already gone there is nothing to ask for the destruction, and clearing the
    // pointer is enough.
    if (PhysicsWorld* world = _world.Get()) world->DestroyBody(_link);
    _link.body = nullptr;
    // Colliders that stay become static bodies of their own.
    if (node && !node->IsDestroying()) RebuildColliders();
}

void Rigidbody2D::RebuildColliders() {
    Node* node = GetNode();
    if (!node) return;
    for (size_t i = 0; i < node->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<Collider2D*>(node->GetComponentAt(i)); c && c->IsActiveAndEnabled())
            c->Rebuild();
}

bool Rigidbody2D::InSimulation() const { return _link.body && _link.body->IsEnabled(); }

// The single place that switches the body. It can be called after any change of state, since it
// recomputes the answer and returns when the body already agrees.
void Rigidbody2D::ApplyEnabled() {
    if (!_link.body) return;
    const bool on = IsActiveAndEnabled() && _simulated && !IsDestroying();
    if (on == _link.body->IsEnabled()) return;
    // Coming back, the body starts where its node is now.
    if (on)
        if (PhysicsWorld* world = _world.Get()) world->PullFromNode(_link);
    // Enabling enters the fixtures into the broad phase at the body's current transform, so the
    // pull must come first. PullNodes skips disabled bodies, so moves made in the meantime have
    // not reached this one.
    _link.body->SetEnabled(on);
}

void Rigidbody2D::ApplyMass() {
    b2Body* body = _link.body;
    if (!body || body->GetType() != b2_dynamicBody) return;
    // Starts again from the shapes, so that fixtures added or removed since the last call count.
    body->ResetMassData();
    b2MassData data;
    body->GetMassData(&data);
    if (body->GetFixtureList() == nullptr || data.mass <= 0.0f) {
        // Without usable shape mass the body still gets its mass, but zero inertia means torques
        // and off-centre hits do not turn it.
        data = b2MassData{_mass, b2Vec2_zero, 0.0f};
    } else {
        // The shapes' own mass at unit density, scaled to the mass asked for: the centre and the
        // spread of the inertia stay those of the shapes.
        const float k = _mass / data.mass;
        data.mass = _mass;
        data.I *= k;
    }
    body->SetMassData(&data);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == _type) return;
    _type = type;
    if (!_link.body) return;
    PhysicsWorld* world = _world.Get();
    if (world && world->Stepping()) {
        Log::Error("Rigidbody2D" + Where(this) + ": body type changed inside a physics step");
        return;
    }
    // Box2D recomputes the mass from the shapes on a type change, so ours has to be put back.
    _link.body->SetType(ToB2(type));
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) {
        Log::Error("Rigidbody2D" + Where(this) + ": gravity scale is not finite; kept");
        return;
    }
    _gravityScale = scale;
    if (_link.body) {
        _link.body->SetGravityScale(scale);
        // The solver skips sleeping bodies, so a resting one would not react to the new gravity
        // until something else woke it.
        if (_link.body->GetType() == b2_dynamicBody) _link.body->SetAwake(true);
    }
}

void Rigidbody2D::SetMass(float kilograms) {
    // NaN fails the comparison and infinity fails isfinite; either would spoil the division in
    // ApplyMass.
    if (!(kilograms > 0.0f) || !std::isfinite(kilograms)) {
        Log::Error("Rigidbody2D" + Where(this) + ": mass " + std::to_string(kilograms) + " refused; kept " +
                   std::to_string(_mass));
        return;
    }
    _mass = kilograms;
    ApplyMass();
}

Vec2 Rigidbody2D::Velocity() const {
    // The pending value is what was last set, not what the simulation made of it, so it answers
    // only while there is no body.
    return _link.body ? ToUnits(_link.body->GetLinearVelocity()) : _pendingVelocity;
}

void Rigidbody2D::SetVelocity(Vec2 unitsPerSecond) {
    if (!std::isfinite(unitsPerSecond.x) || !std::isfinite(unitsPerSecond.y)) {
        Log::Error("Rigidbody2D" + Where(this) + ": velocity is not finite; kept");
        return;
    }
    // Stored even when a body exists: a body created later starts from it.
    _pendingVelocity = unitsPerSecond;
    if (_link.body) _link.body->SetLinearVelocity(ToMetres(unitsPerSecond));
}

float Rigidbody2D::AngularVelocity() const {
    return _link.body ? _link.body->GetAngularVelocity() * kRad2Deg : _pendingAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    _pendingAngularVelocity = degreesPerSecond;
    if (_link.body) _link.body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::SetLinearDamping(float damping) {
    // NaN fails this comparison as well, so it is ignored like a negative value, without a log
    // line.
    if (!(damping >= 0.0f)) return;
    _linearDamping = damping;
    if (_link.body) _link.body->SetLinearDamping(damping);
}

void Rigidbody2D::SetAngularDamping(float damping) {
    if (!(damping >= 0.0f)) return;
    _angularDamping = damping;
    if (_link.body) _link.body->SetAngularDamping(damping);
}

Vec2 Rigidbody2D::Position() const {
    if (_link.body) return ToUnits(_link.body->GetPosition());
    return GetNode() ? GetNode()->WorldPosition().XY() : Vec2{};
}

float Rigidbody2D::Rotation() const {
    if (_link.body) return _link.body->GetAngle() * kRad2Deg;
    return GetNode() ? GetNode()->WorldRotation() : 0.0f;
}

void Rigidbody2D::SetPosition(Vec2 worldPosition) {
    Node* node = GetNode();
    if (!node) return;
    // The physics is flat; the node keeps its own depth.
    node->SetWorldPosition({worldPosition, node->WorldPosition().z});
    // Box2D locks its world while stepping and refuses new transforms, so in that case only the
    // node is moved here.
    if (PhysicsWorld* world = _world.Get(); world && _link.body && !world->Stepping()) world->PullFromNode(_link);
}

bool Rigidbody2D::IsAwake() const { return _link.body && _link.body->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (_link.body) _link.body->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    if (_link.body) _link.body->SetAwake(false);
}

void Rigidbody2D::SetSleepingAllowed(bool allowed) {
    _sleepingAllowed = allowed;
    // Forbidding sleep also wakes a body that is asleep.
    if (_link.body) _link.body->SetSleepingAllowed(allowed);
}

void Rigidbody2D::SetSimulated(bool simulated) {
    _simulated = simulated;
    ApplyEnabled();
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    _freezeRotation = freeze;
    if (_link.body) _link.body->SetFixedRotation(freeze);
    // Changing the flag makes Box2D recompute the mass from the shapes, which would drop the mass
    // set here.
    ApplyMass();
}

void Rigidbody2D::SetBullet(bool bullet) {
    _bullet = bullet;
    if (_link.body) _link.body->SetBullet(bullet);
}

void Rigidbody2D::SetSharedMaterial(PhysicsMaterial2DPtr material) {
    _material = std::move(material);
    Node* node = GetNode();
    if (!node) return;
    // Disabled colliders are visited too, unlike in RebuildColliders, so they do not keep the old
    // material.
    for (size_t i = 0; i < node->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<Collider2D*>(node->GetComponentAt(i))) {
            c->UpdateMaterialUse();
            c->ApplyMaterial();
        }
}

void Rigidbody2D::AddForce(Vec2 force) {
    // Dividing by 100 turns kg·units/s² into newtons: 981 becomes 9.81 N. The flag wakes a
    // sleeping body. Without a body the force is dropped, not kept for later, and the same goes
    // for impulses.
    if (_link.body) _link.body->ApplyForceToCenter(ToMetres(force), true);
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
    if (_link.body) _link.body->ApplyLinearImpulseToCenter(ToMetres(impulse), true);
}

}  // namespace Engine
