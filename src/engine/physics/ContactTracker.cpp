/*
 * Turns Box2D's contact callbacks into enter, stay and exit calls on receivers. During the step,
 * the callbacks keep one link per touching collider pair, stored with its owner, and queue the
 * changes. After the step, Dispatch turns links and queued changes into events, then delivers
 * enters and exits before stays. The events share one point buffer, addressed by index, and one
 * record that is refilled for each side that listens.
 */
#include "engine/physics/ContactTracker.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactReceiver2D.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

// Returns false, with both outputs untouched, when a fixture has no collider behind it or both
// fixtures belong to one collider. Otherwise the lower InstanceId becomes the owner: ids 12 and 7
// give owner 7, whichever fixture Box2D lists first.
bool ContactTracker::Pair(b2Contact* contact, Collider2D*& owner, Collider2D*& other) {
    auto* a = reinterpret_cast<Collider2D*>(contact->GetFixtureA()->GetUserData().pointer);
    auto* b = reinterpret_cast<Collider2D*>(contact->GetFixtureB()->GetUserData().pointer);
    if (!a || !b || a == b) return false;
    // The pair belongs to the collider made first, so both directions meet in one place.
    if (b->InstanceId() < a->InstanceId()) std::swap(a, b);
    owner = a;
    other = b;
    return true;
}

// Box2D reports fixture pairs while receivers hear of collider pairs, so the link counts them: a
// ball on the joint of two edge segments brings two begins but one Enter, and its Exit waits until
// both have ended.
void ContactTracker::BeginContact(b2Contact* contact) {
    Collider2D *owner, *other;
    if (!Pair(contact, owner, other)) return;
    if (Collider2D::ContactLink* link = owner->FindLink(other)) {
        ++link->contacts;
        link->contact = nullptr;  // several now: points are gathered from the body's list
        return;
    }
    const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    // Room for a ball's usual neighbours at once, so the list does not grow during play.
    if (owner->_links.capacity() == 0) owner->_links.reserve(8);
    owner->_links.push_back({other, {owner->Body(), other->Body()}, contact, 1, trigger, true});
    _pending.push_back({Kind::Enter, trigger, owner, other});
}

void ContactTracker::EndContact(b2Contact* contact) {
    Collider2D *owner, *other;
    if (!Pair(contact, owner, other)) return;
    // A handler is ending this contact: events still to come take its points before it goes.
    if (_delivering) {
        TakePointsOf(_changes, contact);
        TakePointsOf(_stays, contact);
    }
    Collider2D::ContactLink* link = owner->FindLink(other);
    if (!link) return;
    if (link->contact == contact) link->contact = nullptr;
    if (--link->contacts > 0) return;
    // Read before the last link is moved over this slot. It is the flag from when the pair began,
    // so an exit goes to the same kind of handler as its enter did.
    const bool trigger = link->trigger;
    *link = owner->_links.back();
    owner->_links.pop_back();
    _pending.push_back({Kind::Exit, trigger, owner, other});
}

void ContactTracker::Forget(const Collider2D* collider) {
    for (Pending& p : _pending) {
        if (p.a == collider) p.a = nullptr;
        if (p.b == collider) p.b = nullptr;
    }
}

void ContactTracker::Dispatch() {
    _changes.clear();
    _stays.clear();
    _points.clear();

    // Stays first: a pair that began in this step gets its enter, not a stay.
    for (Collider2D* c : _world._colliders) {
        for (const Collider2D::ContactLink& link : c->_links) {
            // The enter of a fresh link is still queued; the flag is cleared below, so the first
            // stay comes one dispatch later.
            if (link.fresh) continue;
            if (!link.bodies[0]->IsAwake() && !link.bodies[1]->IsAwake()) continue;  // both asleep: nothing new
            const bool hearOwn = c->HearsStayOf(*link.other);
            const bool hearOther = link.other->HearsStayOf(*c);
            if (!hearOwn && !hearOther) continue;
            Snapshot(_stays, Kind::Stay, link.trigger, c, link.other, link.contact, hearOwn, hearOther);
        }
    }

    // Swapping hands the queue over without copying and keeps both buffers. Changes that handlers
    // cause land in _pending and wait for the next Dispatch.
    _taken.swap(_pending);
    _pending.clear();
    for (const Pending& p : _taken) {
        b2Contact* only = nullptr;
        // A pair that began and ended within one step has no link any more: its enter carries no
        // points, and its exit follows.
        if (p.kind == Kind::Enter && p.a && p.b)
            if (Collider2D::ContactLink* link = p.a->FindLink(p.b)) {
                link->fresh = false;
                only = link->contact;
            }
        Snapshot(_changes, p.kind, p.trigger, p.a, p.b, only);
    }
    _taken.clear();

    _delivering = true;
    for (const Event& e : _changes) Deliver(e);
    for (const Event& e : _stays) Deliver(e);
    _delivering = false;
    _record._source = nullptr;
}

// Makes an event only if a side both hears it and has receivers, so unheard pairs cost no point
// work. Velocities are taken here, before the handlers run, so a change made by one handler does
// not show in the relative velocity the next one reads.
void ContactTracker::Snapshot(std::vector<Event>& into, Kind kind, bool trigger, Collider2D* a, Collider2D* b,
                              b2Contact* only, bool hearA, bool hearB) {
    const bool toA = hearA && a && !a->Receivers().empty();
    const bool toB = hearB && b && !b->Receivers().empty();
    if (!toA && !toB) return;
    Event e{kind, trigger, hearA, hearB, a, b, static_cast<uint32_t>(_points.size()), 0, {}, {}, nullptr};
    if (!trigger && kind != Kind::Exit && a && b) {
        if (only) {
            e.contact = only;  // taken when a handler asks, or before the contact ends
        } else {
            // With no single contact to read later, the points are gathered now. If the buffer
            // held 5 and the pair adds 2, firstPoint is 5 and pointCount 2.
            CollectPoints(a, b);
            e.pointCount = static_cast<uint32_t>(_points.size()) - e.firstPoint;
        }
    }
    if (b2Body* body = a ? a->Body() : nullptr) e.velocityA = ToUnits(body->GetLinearVelocity());
    if (b2Body* body = b ? b->Body() : nullptr) e.velocityB = ToUnits(body->GetLinearVelocity());
    into.push_back(e);
}

void ContactTracker::CollectPoints(Collider2D* a, Collider2D* b) {
    b2Body* body = a->Body();
    if (!body) return;
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (!contact->IsTouching()) continue;
        auto* fa = reinterpret_cast<Collider2D*>(contact->GetFixtureA()->GetUserData().pointer);
        auto* fb = reinterpret_cast<Collider2D*>(contact->GetFixtureB()->GetUserData().pointer);
        if ((fa == a && fb == b) || (fa == b && fb == a)) AddPoints(contact, a);
    }
}

void ContactTracker::AddPoints(b2Contact* contact, const Collider2D* a) {
    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    const b2Manifold* manifold = contact->GetManifold();
    // Box2D's normal points from its fixture A to B; ours from a to b.
    const float sign = reinterpret_cast<Collider2D*>(contact->GetFixtureA()->GetUserData().pointer) == a ? 1.0f : -1.0f;
    const Vec2 normal{world.normal.x * sign, world.normal.y * sign};
    for (int i = 0; i < manifold->pointCount; ++i)
        _points.push_back({ToUnits(world.points[i]), normal, ToUnits(world.separations[i]),
                           ToUnits(manifold->points[i].normalImpulse)});
}

// Appends to the end of the buffer, even in the middle of delivery; events refer to points by
// index, so a reallocation does not upset them. Clearing the contact makes a second call do
// nothing.
void ContactTracker::TakePoints(Event& e) {
    if (!e.contact) return;
    e.firstPoint = static_cast<uint32_t>(_points.size());
    AddPoints(e.contact, e.a);
    e.pointCount = static_cast<uint32_t>(_points.size()) - e.firstPoint;
    e.contact = nullptr;
}

void ContactTracker::TakePointsOf(std::vector<Event>& events, const b2Contact* contact) {
    for (Event& e : events)
        if (e.contact == contact) TakePoints(e);
}

void ContactTracker::FillPoints(const Collision2D& record) {
    // The snapshot does not change while handlers run; only its points are filled in.
    Event& e = *const_cast<Event*>(static_cast<const Event*>(record._event));
    TakePoints(e);
    const bool ownIsA = record._ownIsA;
    // This also shrinks: an exit has no points, so those left from the record's previous event
    // vanish here.
    record._contacts.resize(e.pointCount);
    // Normals are stored from a towards b; each side gets the one pointing at itself.
    const float sign = ownIsA ? -1.0f : 1.0f;
    Collider2D* own = record._ownCollider.Get();
    Collider2D* other = record._collider.Get();
    for (uint32_t i = 0; i < e.pointCount; ++i) {
        const Point& p = _points[e.firstPoint + i];
        ContactPoint2D& c = record._contacts[i];
        c.point = p.point;
        c.normal = p.normal * sign;
        c.separation = p.separation;
        c.normalImpulse = p.impulse;
        c._collider.Lend(other);
        c._ownCollider.Lend(own);
    }
}

void ContactTracker::Deliver(const Event& e) {
    if (e.toA) DeliverTo(e.a, e.b, e, true);
    if (e.toB) DeliverTo(e.b, e.a, e, false);
}

void ContactTracker::DeliverTo(Collider2D* own, Collider2D* other, const Event& e, bool ownIsA) {
    if (!own) return;
    // Triggers pass just the collider and do without the record. For collisions it is filled once
    // per side, at the first active receiver, and later receivers share it along with any points
    // already worked out.
    bool filled = e.trigger;
    // Index loop over a list that a handler may cause to be refreshed.
    for (size_t i = 0; i < own->Receivers().size(); ++i) {
        ContactReceiver2D* r = own->Receivers()[i];
        if (!r->IsActiveAndEnabled() || r->IsDestroying()) continue;
        if (!filled) {
            Fill(own, other, e, ownIsA);
            filled = true;
        }
        if (e.trigger) {
            switch (e.kind) {
                case Kind::Enter: r->OnTriggerEnter2D(other); break;
                case Kind::Stay: r->OnTriggerStay2D(other); break;
                case Kind::Exit: r->OnTriggerExit2D(other); break;
            }
        } else {
            switch (e.kind) {
                case Kind::Enter: r->OnCollisionEnter2D(_record); break;
                case Kind::Stay: r->OnCollisionStay2D(_record); break;
                case Kind::Exit: r->OnCollisionExit2D(_record); break;
            }
        }
    }
}

// Lends the pointers and notes the event without touching the points. Setting _source again makes
// the second side work its points out anew, with its own sign. With the other body at (3, 0) and
// the own at (1, 0), the relative velocity is (2, 0).
void ContactTracker::Fill(Collider2D* own, Collider2D* other, const Event& e, bool ownIsA) {
    _record._collider.Lend(other);
    _record._ownCollider.Lend(own);
    _record._relativeVelocity = ownIsA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    _record._source = this;
    _record._event = &e;
    _record._ownIsA = ownIsA;
}

}  // namespace Engine
