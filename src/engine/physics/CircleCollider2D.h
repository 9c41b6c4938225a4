#pragma once

#include "engine/physics/Collider2D.h"

namespace Engine {

// A circle of `Radius` board units around the node (plus the offset). The radius may change
// while the body moves (a ball growing when upgraded): contacts and mass stay right.
class CircleCollider2D final : public Collider2D {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius) : _radius(radius) {}

    float Radius() const { return _radius; }
    // Refused (logged) unless positive and finite.
    void SetRadius(float radius);

protected:
    void AddShapes(b2Body* body, b2FixtureDef& def) override;
    bool ReshapeInPlace() override;

private:
    float _radius = 50.0f;
};

}  // namespace Engine
