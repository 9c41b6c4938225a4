/*
 * Builds a wall or floor from a list of points, as separate Box2D edge segments between
 * neighbours. New points are checked in full before they replace the old ones, so a refused list
 * changes nothing.
 */
#include "engine/physics/EdgeCollider2D.h"

#include <cmath>

#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsUnits.h"

namespace Engine {

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    for (const Vec2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            Log::Error("EdgeCollider2D" + (GetNode() ? " on \"" + GetNode()->Path() + "\"" : std::string()) +
                       ": a point is not finite; points kept");
            return;
        }
    _points = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::AddShapes(b2Body* body, b2FixtureDef& def) {
    // One two-sided segment per pair: Box2D's chains collide on one side only.
    for (size_t i = 1; i < _points.size(); ++i) {
        const Vec2 a = _points[i - 1] + Offset();
        const Vec2 b = _points[i] + Offset();
        // Box2D treats lengths within its slop as nothing: at its stock 0.005 m, points 0.4 units
        // (0.004 m) apart give no segment.
        if (Vec2::Distance(a, b) * kMetresPerUnit <= b2_linearSlop) continue;
        b2EdgeShape edge;
        edge.SetTwoSided(ToMetres(a), ToMetres(b));
        AddFixture(body, def, edge);
    }
}

}  // namespace Engine
