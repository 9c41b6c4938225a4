/*
 * Gives a collider its rectangle as one Box2D polygon. SetSize stores a checked size and calls
 * ShapeChanged, which updates the fixture through ReshapeInPlace or has it built anew through
 * AddShapes.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>
#include <string>

#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsUnits.h"

namespace Engine {

void BoxCollider2D::SetSize(Vec2 size) {
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(size.x > 0.0f && size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
        Log::Error("BoxCollider2D" + (GetNode() ? " on \"" + GetNode()->Path() + "\"" : std::string()) +
                   ": size " + std::to_string(size.x) + " x " + std::to_string(size.y) + " refused");
        return;
    }
    if (size == _size) return;
    _size = size;
    ShapeChanged();
}

void BoxCollider2D::AddShapes(b2Body* body, b2FixtureDef& def) {
    b2PolygonShape box;
    // SetAsBox takes half sides: a 100 x 60 box passes 50 and 30 board units, turned into metres.
    box.SetAsBox(ToMetres(_size.x * 0.5f), ToMetres(_size.y * 0.5f), ToMetres(Offset()), 0.0f);
    AddFixture(body, def, box);
}

bool BoxCollider2D::ReshapeInPlace() {
    if (Fixtures().size() != 1) return false;
    auto* box = static_cast<b2PolygonShape*>(Fixtures().front()->GetShape());
    box->SetAsBox(ToMetres(_size.x * 0.5f), ToMetres(_size.y * 0.5f), ToMetres(Offset()), 0.0f);
    return true;
}

}  // namespace Engine
