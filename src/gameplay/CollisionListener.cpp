/*
 * Looks the collider up again at each call, so a node without one reads as no trigger and a write
 * to it is dropped.
 */
#include "gameplay/CollisionListener.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"

namespace Game {

bool CollisionListener::IsTrigger() const {
    auto* c = GetNode() ? GetNode()->GetComponent<Engine::Collider2D>() : nullptr;
    return c && c->IsTrigger();
}

void CollisionListener::SetIsTrigger(bool trigger) {
    if (auto* c = GetNode() ? GetNode()->GetComponent<Engine::Collider2D>() : nullptr) c->SetIsTrigger(trigger);
}

}  // namespace Game
