/*
 * Owns the Box2D world of one runtime and steps it from that runtime's fixed-step hook. A step
 * runs PullNodes, the solver, PushNodes and then the contact dispatch, in that order. Body links
 * and colliders sit in two flat lists and store their own index there, so an entry leaves by
 * swapping with the last one. Teardown informs and empties both lists before the Box2D world goes.
 */
#include "engine/physics/PhysicsWorld.h"

#include <chrono>
#include <cmath>
#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine {

// Tries the weakly held last world first, then the root node by name. Either counts only if it
// belongs to the current runtime and still has its Box2D world, so one already torn down is passed
// over.
PhysicsWorld* PhysicsWorld::Find() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) return nullptr;
    if (PhysicsWorld* world = _current.Get(); world && world->_runtime == runtime && world->_b2) return world;
    if (Node* root = runtime->GetScene().FindRoot(kNodeName))
        if (auto* world = root->GetComponent<PhysicsWorld>(); world && world->_runtime == runtime && world->_b2) {
            _current = world;
            return world;
        }
    return nullptr;
}

// Makes the world on first need, on a node that survives scene loads. The result is null without a
// runtime, so callers must check it.
PhysicsWorld* PhysicsWorld::Get() {
    if (PhysicsWorld* world = Find()) return world;
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        Log::Error("PhysicsWorld: no runtime; bodies and colliders stay out of the simulation");
        return nullptr;
    }
    Node* node = Node::Create(kNodeName, nullptr);
    node->GetScene()->DontDestroyOnLoad(node);
    auto* world = node->AddComponent<PhysicsWorld>(runtime);
    _current = world;
    return world;
}

PhysicsWorld::PhysicsWorld(Runtime* runtime)
    // Given in metres: 981 units × 0.01 is not exactly 9.81 in floats.
    : _b2(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      _contacts(std::make_unique<ContactTracker>(*this)),
      _runtime(runtime) {
    SetFrameCalls(false, false);
    _b2->SetContactListener(_contacts.get());
    _b2->SetContinuousPhysics(true);
    _b2->SetAllowSleeping(true);
    if (_runtime) {
        _hookId = _runtime->AddHook(FramePhase::FixedStep, [self = Ref<PhysicsWorld>(this)] {
            if (PhysicsWorld* world = self.Get()) world->Step(Time::FixedDeltaTime());
        });
    }
}

PhysicsWorld::~PhysicsWorld() { Teardown(); }

void PhysicsWorld::OnDestroy() { Teardown(); }

// Runs from OnDestroy and again from the destructor; the reset _b2 makes the later call return at
// once. Resetting it frees the bodies, so colliders are told and links are nulled first.
void PhysicsWorld::Teardown() {
    if (!_b2) return;
    // While a runtime tears down its scene its hook list is already gone; the hook holds only a
    // weak reference, so leaving it is safe.
    if (_runtime && Runtime::Current() == _runtime && _hookId) _runtime->RemoveHook(_hookId);
    _hookId = 0;
    for (Collider2D* c : _colliders) c->WorldGone();
    _colliders.clear();
    for (BodyLink* link : _links) {
        link->body = nullptr;
        link->index = -1;
    }
    _links.clear();
    _b2->SetContactListener(nullptr);
    _b2.reset();
}

Vec2 PhysicsWorld::Gravity() const { return _b2 ? ToUnits(_b2->GetGravity()) : Vec2{}; }

void PhysicsWorld::SetGravity(Vec2 unitsPerSecondSquared) {
    if (!_b2) return;
    _b2->SetGravity(ToMetres(unitsPerSecondSquared));
    // A sleeping body is not simulated, so one at rest would ignore the new gravity until
    // something woke it.
    for (BodyLink* link : _links)
        if (link->body) link->body->SetAwake(link->body->GetType() == b2_dynamicBody);
}

void PhysicsWorld::SetBounceThreshold(float unitsPerSecond) {
    // Written this way round so that NaN is refused too.
    if (!(unitsPerSecond >= 0.0f)) {
        Log::Error("PhysicsWorld: bounce threshold " + std::to_string(unitsPerSecond) + " refused; kept " +
                   std::to_string(_bounceThreshold));
        return;
    }
    _bounceThreshold = unitsPerSecond;
    for (Collider2D* c : _colliders) c->ApplyMaterial();
}

bool PhysicsWorld::SleepingAllowed() const { return _b2 && _b2->GetAllowSleeping(); }

void PhysicsWorld::SetSleepingAllowed(bool allowed) {
    if (_b2) _b2->SetAllowSleeping(allowed);
}

void PhysicsWorld::Step(float seconds) {
    if (!_b2) return;
    // A nested step would reach Dispatch again and clear the event lists that the outer one is
    // still walking.
    if (_stepping || _dispatching) {
        Log::Error("PhysicsWorld.Step called from inside a step or its contact handlers; ignored");
        return;
    }
    if (!(seconds > 0.0f)) return;
    _stepping = true;
    PullNodes();
    const auto solverStart = std::chrono::steady_clock::now();
    _b2->Step(seconds, kVelocityIterations, kPositionIterations);
    _solverNanoseconds += static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - solverStart).count());
    PushNodes();
    ++_stepCount;
    _stepping = false;
    // Outside the step: handlers may change the world freely, but not step it again.
    _dispatching = true;
    _contacts->Dispatch();
    _dispatching = false;
}

// Places the body from the node's local position under its parent's transform: a world position of
// 250 units becomes 2.5 m. Box2D's user data and _links both keep the link's address, so the link
// must stay where it is until DestroyBody or Teardown.
b2Body* PhysicsWorld::CreateBody(BodyLink& link, int b2Type) {
    if (!_b2 || !link.node) return nullptr;
    const ParentInfo& parent = ParentOf(link.node->Parent(), true);
    b2BodyDef def;
    def.type = static_cast<b2BodyType>(b2Type);
    const Vec2 position = parent.toWorld.Apply(link.node->LocalPosition().XY());
    def.position = ToMetres(position);
    def.angle = (parent.rotation + link.node->LocalRotation()) * kDeg2Rad;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(def.angle) ||
        std::abs(position.x) > 1e8f || std::abs(position.y) > 1e8f) {
        Log::Error("Physics: node \"" + link.node->Path() + "\" is at (" + std::to_string(position.x) + ", " +
                   std::to_string(position.y) + "), out of the physics range; its body starts at the origin");
        def.position.SetZero();
        def.angle = 0;
    }
    def.userData.pointer = reinterpret_cast<uintptr_t>(&link);
    link.body = _b2->CreateBody(&def);
    link.index = static_cast<int>(_links.size());
    _links.push_back(&link);
    Record(link, parent);
    return link.body;
}

void PhysicsWorld::DestroyBody(BodyLink& link) {
    if (!link.body) return;
    // Box2D ends the body's touching contacts in this call, which reaches the tracker and queues
    // their exits.
    if (_b2) _b2->DestroyBody(link.body);
    link.body = nullptr;
    if (link.index >= 0 && static_cast<size_t>(link.index) < _links.size() && _links[link.index] == &link) {
        // With three links, removing index 0 moves the link at 2 into slot 0 and sets its index to
        // 0. A link that is itself the last gets its old index back for a moment, hence the -1
        // written afterwards.
        _links[link.index] = _links.back();
        _links[link.index]->index = link.index;
        _links.pop_back();
    }
    link.index = -1;
}

void PhysicsWorld::RegisterCollider(Collider2D* collider) {
    // A second entry would give the collider's pairs two stays per step, since Dispatch walks this
    // list.
    if (collider->_registryIndex >= 0) return;
    collider->_registryIndex = static_cast<int>(_colliders.size());
    _colliders.push_back(collider);
}

void PhysicsWorld::UnregisterCollider(Collider2D* collider) {
    const int i = collider->_registryIndex;
    // The slot is compared with the pointer, so an index that no longer matches the list removes
    // nothing.
    if (i >= 0 && static_cast<size_t>(i) < _colliders.size() && _colliders[i] == collider) {
        _colliders[i] = _colliders.back();
        _colliders[i]->_registryIndex = i;
        _colliders.pop_back();
    }
    collider->_registryIndex = -1;
}

void PhysicsWorld::ForgetCollider(Collider2D* collider) { _contacts->Forget(collider); }

}  // namespace Engine
