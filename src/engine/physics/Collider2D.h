#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/BodyLink.h"
#include "engine/physics/ContactReceiver2D.h"
#include "engine/physics/PhysicsMaterial2D.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;

namespace Engine {

class PhysicsWorld;
class Rigidbody2D;

// Base of the collider shapes. A collider joins the Rigidbody2D on its node, or without one
// stands as a static body at its node (walls, floors, trigger zones). Sizes and the offset are in
// board units in the node's space; the node's scale does not apply to them.
//
// A disabled collider (component disabled or node inactive) is out of the simulation and out of
// every query. Changing a size keeps the contacts the collider is in and its body's mass.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    Vec2 Offset() const { return _offset; }
    void SetOffset(Vec2 offset);

    // A trigger reports overlaps (trigger calls) and does not push anything.
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);

    // The material of this collider; without one, its body's; without that, the defaults.
    const PhysicsMaterial2DPtr& SharedMaterial() const { return _material; }
    void SetSharedMaterial(PhysicsMaterial2DPtr material);
    float Friction() const;
    float Bounciness() const;

    // The game object this collider stands for (a ball for its collider), so that a contact
    // handler gets from the collider it touched to that object without looking at names or
    // searching lists. An owner set as one type is never handed out as another: asked for a
    // type it was not set as, or once the owner is gone, the answer is null.
    template <class T>
    void SetOwner(T* owner) {
        _owner = Ref<Object>(owner);
        _ownerType = owner ? &kOwnerType<T> : nullptr;
    }
    template <class T>
    T* Owner() const {
        return _ownerType == &kOwnerType<T> ? static_cast<T*>(_owner.Get()) : nullptr;
    }

    // Which stay calls reach this collider's receivers. The stay of a touching pair reaches this
    // side only when the other collider's category shares a bit with this collider's stay mask;
    // enters and exits always do. Every collider starts in kDefaultCategory hearing every
    // category, so nothing is held back until a game sorts its colliders; a pair neither side
    // hears is not even looked at after the step. The filter is read after each step, so a change
    // made in a contact handler applies from the next step.
    static constexpr uint32_t kDefaultCategory = 1;
    static constexpr uint32_t kEveryCategory = ~0u;
    uint32_t StayCategory() const { return _stayCategory; }
    uint32_t StayMask() const { return _stayMask; }
    void SetStayFilter(uint32_t category, uint32_t mask) {
        _stayCategory = category;
        _stayMask = mask;
    }
    bool HearsStayOf(const Collider2D& other) const { return (_stayMask & other._stayCategory) != 0; }

    Rigidbody2D* AttachedRigidbody() const { return _rigidbody; }
    bool InSimulation() const { return !_fixtures.empty(); }
    // Whether the collider's shape contains the world point (false while out of the simulation).
    bool OverlapPoint(Vec2 worldPoint) const;
    // Colliders touching this one right now (after the last step).
    int TouchingCount() const;

protected:
    Collider2D() = default;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Shapes, for the subclasses. AddShapes makes the fixtures from `def`; ReshapeInPlace updates
    // the existing shapes to new sizes and answers false when they must be made anew.
    virtual void AddShapes(b2Body* body, b2FixtureDef& def) = 0;
    virtual bool ReshapeInPlace() { return false; }
    void AddFixture(b2Body* body, b2FixtureDef& def, const b2Shape& shape);
    const std::vector<b2Fixture*>& Fixtures() const { return _fixtures; }
    // A subclass changed a size or point: reshape, or rebuild when that cannot be done in place.
    void ShapeChanged();

private:
    friend class ContactTracker;
    friend class PhysicsMaterial2D;
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    struct ContactLink {
        Collider2D* other;
        b2Body* bodies[2];   // of this collider and the other, fixed while the pair touches
        b2Contact* contact;  // the touching contact while it is the only one, else null
        uint32_t contacts;   // touching Box2D contacts between the two (several for edge chains)
        bool trigger;
        bool fresh;  // began since the last dispatch: enter is due, not stay
    };

    void Rebuild();
    void DestroyFixtures();
    void ReleaseOwnBody();
    void Release();
    void ApplyMaterial();
    void UpdateMaterialUse();
    const PhysicsMaterial2D* EffectiveMaterial() const;
    b2Body* Body() const { return _body; }
    // Receivers on this node, refreshed when any receiver was made or freed.
    const std::vector<ContactReceiver2D*>& Receivers() {
        if (_receiverGeneration != ContactReceiver2D::Generation()) RefreshReceivers();
        return _receivers;
    }
    void RefreshReceivers();
    ContactLink* FindLink(const Collider2D* other);
    void WorldGone();

    // One address per owner type, to tell the types apart without asking the object.
    template <class T>
    static constexpr char kOwnerType = 0;

    Ref<PhysicsWorld> _world;
    BodyLink _ownLink;  // used while there is no Rigidbody2D
    Rigidbody2D* _rigidbody = nullptr;
    std::vector<b2Fixture*> _fixtures;
    b2Body* _body = nullptr;  // the body of the fixtures, null without any
    Vec2 _offset;
    bool _isTrigger = false;
    PhysicsMaterial2DPtr _material;
    PhysicsMaterial2D* _materialInUse = nullptr;  // registered as a user of it
    PhysicsMaterial2DPtr _materialHold;           // keeps the material in use alive
    int _registryIndex = -1;
    std::vector<ContactLink> _links;  // pairs this collider owns (the one with the lower id)
    std::vector<ContactReceiver2D*> _receivers;
    uint64_t _receiverGeneration = 0;
    Ref<Object> _owner;
    const char* _ownerType = nullptr;
    uint32_t _stayCategory = kDefaultCategory;
    uint32_t _stayMask = kEveryCategory;
};

}  // namespace Engine
