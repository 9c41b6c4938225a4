#pragma once

#include <cstdint>
#include <vector>

#include <box2d/b2_world_callbacks.h>

#include "engine/core/Math.h"
#include "engine/physics/Collision2D.h"

namespace Engine {

class Collider2D;
class PhysicsWorld;

// Collects contacts while Box2D steps and hands them to receivers after it. Box2D's begin and end
// callbacks only update the touching pairs and queue enter and exit; nothing outside this class
// runs inside the solver. After the step the dispatch takes a snapshot of every event with its
// points first, then calls the handlers, so a handler that disables, resizes or destroys things
// changes the next step and never the list being walked.
//
// Steady state allocates nothing: the queues, the snapshot and the record passed to handlers keep
// their capacity.
class ContactTracker final : public b2ContactListener {
public:
    explicit ContactTracker(PhysicsWorld& world) : _world(world) {}

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    void Dispatch();
    // A collider is going: queued events keep only its partner's side.
    void Forget(const Collider2D* collider);
    // The points of the event a lent record stands for, on first use.
    void FillPoints(const Collision2D& record);

private:
    enum class Kind : uint8_t { Enter, Stay, Exit };
    struct Pending {
        Kind kind;
        bool trigger;
        Collider2D* a;
        Collider2D* b;
    };
    struct Event {
        Kind kind;
        bool trigger;
        bool toA, toB;  // whether each side hears it (a stay held back by a stay filter does not)
        Collider2D* a;
        Collider2D* b;
        uint32_t firstPoint;
        uint32_t pointCount;
        Vec2 velocityA, velocityB;
        b2Contact* contact;  // the one touching contact whose points are not taken yet, or null
    };
    struct Point {
        Vec2 point, normal;  // normal from a towards b
        float separation, impulse;
    };

    static bool Pair(b2Contact* contact, Collider2D*& owner, Collider2D*& other);
    void Snapshot(std::vector<Event>& into, Kind kind, bool trigger, Collider2D* a, Collider2D* b,
                  b2Contact* only, bool hearA = true, bool hearB = true);
    void CollectPoints(Collider2D* a, Collider2D* b);
    void AddPoints(b2Contact* contact, const Collider2D* a);
    void TakePoints(Event& e);
    void TakePointsOf(std::vector<Event>& events, const b2Contact* contact);
    void Deliver(const Event& e);
    void DeliverTo(Collider2D* own, Collider2D* other, const Event& e, bool ownIsA);
    void Fill(Collider2D* own, Collider2D* other, const Event& e, bool ownIsA);

    PhysicsWorld& _world;
    std::vector<Pending> _pending;
    std::vector<Pending> _taken;
    std::vector<Event> _changes;
    std::vector<Event> _stays;
    std::vector<Point> _points;
    Collision2D _record;
    bool _delivering = false;
};

}  // namespace Engine
