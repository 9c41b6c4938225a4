#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace Engine {

// A line through `Points` (board units, node space, plus the offset): walls and floors. Both
// sides collide. Fewer than two points make no shape.
class EdgeCollider2D final : public Collider2D {
public:
    EdgeCollider2D() = default;
    explicit EdgeCollider2D(std::vector<Vec2> points) : _points(std::move(points)) {}

    const std::vector<Vec2>& Points() const { return _points; }
    // Refused (logged) when a point is not finite; repeated points are dropped.
    void SetPoints(std::vector<Vec2> points);

protected:
    void AddShapes(b2Body* body, b2FixtureDef& def) override;

private:
    std::vector<Vec2> _points{{-50.0f, 0.0f}, {50.0f, 0.0f}};
};

}  // namespace Engine
