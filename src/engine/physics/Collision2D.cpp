/*
 * Implements the copying and late filling of contact records. A copy first makes its source work
 * out the points, then keeps weak references and no tie to the tracker, so it can outlive the
 * handler call.
 */
#include "engine/physics/Collision2D.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactTracker.h"

namespace Engine {

void ContactPoint2D::SetColliders(Collider2D* collider, Collider2D* own) {
    // Made by code rather than lent by the dispatch: keep weak references from the start.
    LentRef<Collider2D> a, b;
    a.Lend(collider);
    b.Lend(own);
    _collider = a;
    _ownCollider = b;
}

Collision2D::Collision2D(const Collision2D& other)
    : _collider(other._collider),
      _ownCollider(other._ownCollider),
      _relativeVelocity(other._relativeVelocity),
      _contacts(other.Contacts()) {}

Collision2D& Collision2D::operator=(const Collision2D& other) {
    if (this == &other) return *this;
    _collider = other._collider;
    _ownCollider = other._ownCollider;
    _relativeVelocity = other._relativeVelocity;
    _contacts = other.Contacts();
    // The points are complete by now; a leftover source would overwrite them on the next read.
    _source = nullptr;
    _event = nullptr;
    return *this;
}

void Collision2D::Resolve() const {
    ContactTracker* source = _source;
    // Cleared before the call, so the points are worked out once per lend and later reads go
    // straight to _contacts.
    _source = nullptr;
    source->FillPoints(*this);
}

Node* Collision2D::GetNode() const {
    Collider2D* c = _collider.Get();
    return c ? c->GetNode() : nullptr;
}

Rigidbody2D* Collision2D::Rigidbody() const {
    Collider2D* c = _collider.Get();
    return c ? c->AttachedRigidbody() : nullptr;
}

}  // namespace Engine
