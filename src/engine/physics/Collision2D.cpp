#include "engine/physics/Collision2D.h"

#include "engine/physics/Collider2D.h"

namespace Engine {

void ContactPoint2D::SetColliders(Collider2D* collider, Collider2D* own) {
    // Made by code rather than lent by the dispatch: keep weak references from the start.
    LentRef<Collider2D> a, b;
    a.Lend(collider);
    b.Lend(own);
    _collider = a;
    _ownCollider = b;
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
