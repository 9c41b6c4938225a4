// Ray casts and point queries.
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {

// A fixture's user data carries the address of its collider as an integer; zero comes back as
// null, which both callbacks below check for.
Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Box2D reports fixtures in no promised order. Returning the hit's fraction clips the ray there,
// so a later report can only be nearer and the last one stored is the closest. With shapes at 0.8,
// 0.5 and 0.3, a first report of 0.8 followed by 0.3 leaves 0.5 beyond the clipped ray. Returning
// -1 skips a fixture and keeps the ray's length.
class ClosestRay final : public b2RayCastCallback {
public:
    explicit ClosestRay(bool hitTriggers) : _hitTriggers(hitTriggers) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (fixture->IsSensor() && !_hitTriggers) return -1.0f;  // pass through
        Collider2D* c = ColliderOf(fixture);
        if (!c) return -1.0f;
        hit = c;
        hitPoint = point;
        hitNormal = normal;
        hitFraction = fraction;
        return fraction;  // only closer hits from now on
    }
    Collider2D* hit = nullptr;
    b2Vec2 hitPoint{0, 0}, hitNormal{0, 0};
    float hitFraction = 1;

private:
    bool _hitTriggers;
};

class PointQuery final : public b2QueryCallback {
public:
    PointQuery(b2Vec2 point, bool hitTriggers) : _point(point), _hitTriggers(hitTriggers) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture->IsSensor() && !_hitTriggers) return true;
        // The tree query matches bounding boxes, which Box2D also enlarges, so the exact shape has
        // to confirm the point.
        if (!fixture->TestPoint(_point)) return true;
        hit = ColliderOf(fixture);
        return hit == nullptr;  // stop at the first
    }
    Collider2D* hit = nullptr;

private:
    b2Vec2 _point;
    bool _hitTriggers;
};

}  // namespace

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, bool hitTriggers) const {
    RaycastHit2D result;
    // Written as a negation so that a NaN distance gives an empty result too, not just a negative
    // one.
    if (!_b2 || !(distance >= 0.0f)) return result;
    const float length = direction.Length();
    // Box2D cannot cast a ray of no length; that is a question about one point.
    if (distance * kMetresPerUnit < 1e-6f || length < 1e-6f) {
        // A point hit has no surface to report: normal, distance and fraction keep their zeros.
        if (Collider2D* c = OverlapPoint(origin, hitTriggers)) {
            result.collider = c;
            result.point = origin;
        }
        return result;
    }
    const Vec2 dir = direction / length;
    ClosestRay callback(hitTriggers);
    // The ray ends exactly `distance` units away, so the fraction converts straight to units: 0.25
    // of a 400 unit ray is 100 units.
    _b2->RayCast(&callback, ToMetres(origin), ToMetres(origin + dir * distance));
    if (!callback.hit) return result;
    result.collider = callback.hit;
    result.point = ToUnits(callback.hitPoint);
    result.normal = {callback.hitNormal.x, callback.hitNormal.y};
    result.fraction = callback.hitFraction;
    result.distance = callback.hitFraction * distance;
    return result;
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, bool hitTriggers) const {
    if (!_b2) return nullptr;
    const b2Vec2 p = ToMetres(point);
    PointQuery callback(p, hitTriggers);
    b2AABB box;
    // Half a side of the search box, in metres (0.01 board units). It just gathers candidates;
    // TestPoint decides.
    const b2Vec2 d(1e-4f, 1e-4f);
    box.lowerBound = p - d;
    box.upperBound = p + d;
    _b2->QueryAABB(&callback, box);
    return callback.hit;
}

}  // namespace Engine
