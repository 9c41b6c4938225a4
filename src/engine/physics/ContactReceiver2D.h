#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace Engine {

class Collider2D;
class Collision2D;

// A behaviour that hears about the contacts of the colliders on its node. The world collects
// contacts during a physics step and calls these after it, outside the solver, so a handler may
// change velocities, switch colliders and body types, resize colliders or destroy nodes.
//
// Collision calls: enter on the first step two colliders touch, stay on every later step while
// they do (not while both bodies sleep: nothing changes between them, nor when the own collider's
// stay filter does not hear the other, see Collider2D::SetStayFilter), exit on the first step
// they no longer do (also when one is disabled or destroyed). Trigger calls are the same for
// pairs where either collider is a trigger; `other` is null in an exit whose collider is gone.
// Only receivers that are active and enabled are called.
class ContactReceiver2D : public Component {
public:
    ContactReceiver2D();
    ~ContactReceiver2D() override;

    virtual void OnCollisionEnter2D(const Collision2D& collision) { (void)collision; }
    virtual void OnCollisionStay2D(const Collision2D& collision) { (void)collision; }
    virtual void OnCollisionExit2D(const Collision2D& collision) { (void)collision; }
    virtual void OnTriggerEnter2D(Collider2D* other) { (void)other; }
    virtual void OnTriggerStay2D(Collider2D* other) { (void)other; }
    virtual void OnTriggerExit2D(Collider2D* other) { (void)other; }

    // Changes whenever a receiver is made or freed; colliders refresh their cached receivers
    // when it moves, so the dispatch never scans components on every step.
    static uint64_t Generation() { return _generation; }

private:
    static inline uint64_t _generation = 1;
};

}  // namespace Engine
