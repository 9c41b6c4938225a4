/*
 * Gives a collider its circle as one Box2D fixture. A new radius goes through ShapeChanged, which
 * edits the live shape in place and turns to AddShapes when there is no single fixture to edit.
 */
#include "engine/physics/CircleCollider2D.h"

#include <cmath>
#include <string>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsUnits.h"

namespace Engine {

void CircleCollider2D::SetRadius(float radius) {
    // The negation refuses NaN along with zero and negative values.
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        Log::Error("CircleCollider2D" + (GetNode() ? " on \"" + GetNode()->Path() + "\"" : std::string()) +
                   ": radius " + std::to_string(radius) + " refused; kept " + std::to_string(_radius));
        return;
    }
    if (radius == _radius) return;
    _radius = radius;
    ShapeChanged();
}

void CircleCollider2D::AddShapes(b2Body* body, b2FixtureDef& def) {
    b2CircleShape circle;
    circle.m_radius = ToMetres(_radius);
    circle.m_p = ToMetres(Offset());
    AddFixture(body, def, circle);
}

bool CircleCollider2D::ReshapeInPlace() {
    if (Fixtures().size() != 1) return false;
    // The cast holds because AddShapes makes nothing but a circle.
    auto* circle = static_cast<b2CircleShape*>(Fixtures().front()->GetShape());
    circle->m_radius = ToMetres(_radius);
    circle->m_p = ToMetres(Offset());
    return true;
}

}  // namespace Engine
