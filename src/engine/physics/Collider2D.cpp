/*
 * Keeps a collider's Box2D fixtures in step with its component: while enabled it puts them on the
 * body of its node's Rigidbody2D, or on a static body of its own, and while disabled it has none.
 * Rebuild is the one path that makes fixtures, and DestroyFixtures takes them off the body. Size
 * and offset changes try to edit the shape in place, a trigger change rebuilds, and a material
 * change updates the fixtures and their contacts. An empty _fixtures means out of the simulation.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "engine/core/Node.h"
#include "engine/physics/ContactReceiver2D.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine {

Collider2D::~Collider2D() { Release(); }

void Collider2D::OnEnable() { Rebuild(); }

void Collider2D::OnDisable() {
    DestroyFixtures();
    ReleaseOwnBody();
}

void Collider2D::OnDestroy() { Release(); }

// The fixtures go before the body because Box2D frees a body's fixtures with it, which would leave
// _fixtures dangling. The material drops this collider as a user while _materialHold still keeps
// it alive.
void Collider2D::Release() {
    DestroyFixtures();
    ReleaseOwnBody();
    if (_materialInUse) _materialInUse->RemoveUser(this);
    _materialInUse = nullptr;
    _materialHold.reset();
    if (PhysicsWorld* world = _world.Get()) {
        world->UnregisterCollider(this);
        world->ForgetCollider(this);
    }
}

// Drops the pointers without calling Box2D, since bodies and fixtures are freed along with their
// b2World.
void Collider2D::WorldGone() {
    _fixtures.clear();
    _body = nullptr;
    _links.clear();
    _ownLink.body = nullptr;
    _ownLink.index = -1;
    _registryIndex = -1;
    _rigidbody = nullptr;
}

void Collider2D::Rebuild() {
    DestroyFixtures();
    Node* node = GetNode();
    if (!node || !IsActiveAndEnabled() || IsDestroying() || node->IsDestroying()) {
        ReleaseOwnBody();
        return;
    }
    PhysicsWorld* world = _world.Get();
    if (!world) {
        world = PhysicsWorld::Get();
        if (!world) return;
        _world = world;
    }
    if (!world->B2World()) return;

    b2Body* body = nullptr;
    Rigidbody2D* rigidbody = node->GetComponent<Rigidbody2D>();
    // A Rigidbody2D that has no body in this same world does not count: the collider then stands
    // on its own static body.
    if (rigidbody && rigidbody->B2Body() && rigidbody->_world.Get() == world) {
        ReleaseOwnBody();
        body = rigidbody->B2Body();
        _rigidbody = rigidbody;
    } else {
        _rigidbody = nullptr;
        if (!_ownLink.body) {
            _ownLink.node = node;
            _ownLink.rigidbody = nullptr;
            world->CreateBody(_ownLink, b2_staticBody);
        }
        body = _ownLink.body;
    }
    if (!body) return;

    UpdateMaterialUse();
    const PhysicsMaterial2D* material = EffectiveMaterial();
    b2FixtureDef def;
    def.density = 1.0f;
    def.friction = material ? material->Friction() : PhysicsMaterial2D::kDefaultFriction;
    def.restitution = material ? material->Bounciness() : PhysicsMaterial2D::kDefaultBounciness;
    def.restitutionThreshold = ToMetres(world->BounceThreshold());
    def.isSensor = _isTrigger;
    // ApplyMaterial reads this back to tell which collider a contact's fixture belongs to.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    AddShapes(body, def);
    world->RegisterCollider(this);
    // Adding fixtures with a density makes Box2D recompute the body's mass from its shapes, so
    // ApplyMass has to come after them.
    if (_rigidbody) _rigidbody->ApplyMass();
}

void Collider2D::AddFixture(b2Body* body, b2FixtureDef& def, const b2Shape& shape) {
    // CreateFixture clones the shape, so the caller may pass one from its stack.
    def.shape = &shape;
    _fixtures.push_back(body->CreateFixture(&def));
    _body = body;
}

void Collider2D::DestroyFixtures() {
    if (_fixtures.empty()) return;
    b2Body* body = _fixtures.front()->GetBody();
    // Box2D reports the end of every touching contact here; the tracker queues the exits.
    for (b2Fixture* f : _fixtures) body->DestroyFixture(f);
    _fixtures.clear();
    _body = nullptr;
    if (PhysicsWorld* world = _world.Get()) world->UnregisterCollider(this);
    // Removing fixtures changed the body's mass, so it is applied again. The pointer is cleared
    // first, so the collider is already detached by then.
    if (_rigidbody) {
        Rigidbody2D* rigidbody = _rigidbody;
        _rigidbody = nullptr;
        if (rigidbody->B2Body()) rigidbody->ApplyMass();
    }
}

void Collider2D::ReleaseOwnBody() {
    if (!_ownLink.body) return;
    if (PhysicsWorld* world = _world.Get()) world->DestroyBody(_ownLink);
    _ownLink.body = nullptr;
}

// Edits the live shape where the subclass can, then does by hand what Box2D does not do for an
// edited shape: the mass, the broad-phase boxes and the waking of a sleeping body.
void Collider2D::ShapeChanged() {
    if (_fixtures.empty()) {
        if (IsActiveAndEnabled()) Rebuild();  // an edge that had too few points
        return;
    }
    if (!ReshapeInPlace()) {
        Rebuild();
        return;
    }
    b2Body* body = Body();
    if (_rigidbody) _rigidbody->ApplyMass();
    // Moving the body onto itself refits its broad-phase boxes (even for a static or sleeping
    // body) and keeps every contact, so a growing ball stays in touch with its neighbours.
    body->SetTransform(body->GetPosition(), body->GetAngle());
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
}

void Collider2D::SetOffset(Vec2 offset) {
    if (offset == _offset) return;
    _offset = offset;
    ShapeChanged();
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == _isTrigger) return;
    _isTrigger = trigger;
    // Made anew: pairs end as one kind and begin as the other.
    if (!_fixtures.empty()) Rebuild();
}

void Collider2D::SetSharedMaterial(PhysicsMaterial2DPtr material) {
    _material = std::move(material);
    // Done even without fixtures; ApplyMaterial returns at once in that case, and the next Rebuild
    // reads the new material.
    UpdateMaterialUse();
    ApplyMaterial();
}

const PhysicsMaterial2D* Collider2D::EffectiveMaterial() const {
    if (_material) return _material.get();
    Rigidbody2D* rigidbody = _rigidbody;
    // _rigidbody is null while the collider has no fixtures, so the node is asked instead.
    if (!rigidbody && GetNode()) rigidbody = GetNode()->GetComponent<Rigidbody2D>();
    return rigidbody && rigidbody->SharedMaterial() ? rigidbody->SharedMaterial().get() : nullptr;
}

void Collider2D::UpdateMaterialUse() {
    PhysicsMaterial2DPtr wanted = _material;
    if (!wanted && GetNode())
        if (Rigidbody2D* rigidbody = GetNode()->GetComponent<Rigidbody2D>()) wanted = rigidbody->SharedMaterial();
    if (wanted.get() == _materialInUse) return;
    // Comes before _materialHold changes, because the hold may be the last reference to the old
    // material.
    if (_materialInUse) _materialInUse->RemoveUser(this);
    _materialInUse = wanted.get();
    _materialHold = std::move(wanted);
    if (_materialInUse) _materialInUse->AddUser(this);
}

float Collider2D::Friction() const {
    const PhysicsMaterial2D* m = EffectiveMaterial();
    return m ? m->Friction() : PhysicsMaterial2D::kDefaultFriction;
}

float Collider2D::Bounciness() const {
    const PhysicsMaterial2D* m = EffectiveMaterial();
    return m ? m->Bounciness() : PhysicsMaterial2D::kDefaultBounciness;
}

void Collider2D::ApplyMaterial() {
    if (_fixtures.empty()) return;
    const float friction = Friction();
    const float bounciness = Bounciness();
    PhysicsWorld* world = _world.Get();
    const float threshold = ToMetres(world ? world->BounceThreshold() : PhysicsWorld::kDefaultBounceThreshold);
    for (b2Fixture* f : _fixtures) {
        f->SetFriction(friction);
        f->SetRestitution(bounciness);
        f->SetRestitutionThreshold(threshold);
    }
    // Contacts mix the values once, when they begin; the ones already touching mix again.
    for (b2ContactEdge* edge = Body()->GetContactList(); edge; edge = edge->next) {
        // The body's list also holds contacts of its other colliders, which are skipped. The
        // fixtures were updated first because the resets mix from them: by Box2D's default rule,
        // friction 0.4 against 0.9 becomes sqrt(0.36) = 0.6.
        b2Contact* c = edge->contact;
        const auto* a = reinterpret_cast<Collider2D*>(c->GetFixtureA()->GetUserData().pointer);
        const auto* b = reinterpret_cast<Collider2D*>(c->GetFixtureB()->GetUserData().pointer);
        if (a != this && b != this) continue;
        c->ResetFriction();
        c->ResetRestitution();
        c->ResetRestitutionThreshold();
    }
    if (Body()->GetType() == b2_dynamicBody) Body()->SetAwake(true);
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    const b2Vec2 p = ToMetres(worldPoint);
    for (b2Fixture* f : _fixtures)
        if (f->TestPoint(p)) return true;
    return false;
}

int Collider2D::TouchingCount() const {
    PhysicsWorld* world = _world.Get();
    if (!world) return 0;
    // A pair is stored on one side only, so the links of the other colliders are searched too: 2
    // links of its own and 1 elsewhere naming it give 3.
    int count = static_cast<int>(_links.size());
    for (Collider2D* c : world->_colliders)
        if (c != this)
            for (const ContactLink& link : c->_links)
                if (link.other == this) ++count;
    return count;
}

void Collider2D::RefreshReceivers() {
    // Storing the generation marks the list as current until it changes again. Disabled receivers
    // are listed as well.
    _receiverGeneration = ContactReceiver2D::Generation();
    _receivers.clear();
    if (Node* node = GetNode())
        for (size_t i = 0; i < node->ComponentCount(); ++i)
            if (auto* r = dynamic_cast<ContactReceiver2D*>(node->GetComponentAt(i))) _receivers.push_back(r);
}

// Finds only pairs stored on this side, and the pointer is good only until _links changes.
Collider2D::ContactLink* Collider2D::FindLink(const Collider2D* other) {
    for (ContactLink& link : _links)
        if (link.other == other) return &link;
    return nullptr;
}

}  // namespace Engine
