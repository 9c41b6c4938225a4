#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Collider2D;
class Node;
class Rigidbody2D;

// A pointer lent to a contact handler for the length of its call. A copy holds a weak reference
// instead, so a record kept for later (a merge order, say) reads as empty once the collider is
// gone rather than dangling. Lending costs nothing; only copies touch the reference count.
template <class T>
class LentRef {
public:
    LentRef() = default;
    LentRef(const LentRef& other) : _kept(other.Get()) {}
    LentRef& operator=(const LentRef& other) {
        if (this != &other) {
            T* object = other.Get();
            _lent = nullptr;
            _kept = Ref<T>(object);
        }
        return *this;
    }

    T* Get() const { return _lent ? _lent : _kept.Get(); }

    // Contact dispatch only: the object outlives the handler call it is lent for.
    void Lend(T* object) {
        _lent = object;
        if (_kept) _kept.Reset();
    }

private:
    T* _lent = nullptr;
    Ref<T> _kept;
};

// One point of a contact, in board units.
struct ContactPoint2D {
    Vec2 point;                 // world position
    Vec2 normal;                // unit; points from the collider touched towards the own collider
    float separation = 0;       // negative while the shapes overlap
    float normalImpulse = 0;    // impulse the solver applied along the normal this step (N·s)

    // The collider touched, and the one whose handler receives the contact. Either may be
    // empty: a contact made up by game code, or a collider destroyed since.
    Collider2D* Collider() const { return _collider.Get(); }
    Collider2D* OwnCollider() const { return _ownCollider.Get(); }
    void SetColliders(Collider2D* collider, Collider2D* own);

private:
    friend class ContactTracker;
    LentRef<Collider2D> _collider;
    LentRef<Collider2D> _ownCollider;
};

class ContactTracker;

// What a collision handler receives: the collider touched, its node and body, and the points.
// The exit record has no points. Copy it to keep it; the copy holds weak references. The points
// are worked out when first asked for, so handlers that only look at names pay nothing for them.
class Collision2D {
public:
    Collision2D() = default;
    Collision2D(const Collision2D& other);
    Collision2D& operator=(const Collision2D& other);

    Collider2D* Collider() const { return _collider.Get(); }
    Collider2D* OwnCollider() const { return _ownCollider.Get(); }
    // The node of the collider touched, or null once it is gone.
    Node* GetNode() const;
    Rigidbody2D* Rigidbody() const;
    // Velocity of the body touched minus the own body's, board units per second.
    Vec2 RelativeVelocity() const { return _relativeVelocity; }

    int ContactCount() const { return static_cast<int>(Contacts().size()); }
    const ContactPoint2D& GetContact(int index) const { return Contacts()[static_cast<size_t>(index)]; }
    const std::vector<ContactPoint2D>& Contacts() const {
        if (_source) Resolve();
        return _contacts;
    }

private:
    friend class ContactTracker;
    void Resolve() const;

    LentRef<Collider2D> _collider;
    LentRef<Collider2D> _ownCollider;
    Vec2 _relativeVelocity;
    mutable std::vector<ContactPoint2D> _contacts;
    // While lent: where the points come from when asked for.
    mutable ContactTracker* _source = nullptr;
    const void* _event = nullptr;
    bool _ownIsA = false;
};

}  // namespace Engine
