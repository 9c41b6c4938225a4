#pragma once

#include "engine/physics/Collider2D.h"

namespace Engine {

// A rectangle of `Size` board units centred on the node (plus the offset), turning with it.
class BoxCollider2D final : public Collider2D {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 size) : _size(size) {}

    Vec2 Size() const { return _size; }
    // Refused (logged) unless both sides are positive and finite.
    void SetSize(Vec2 size);

protected:
    void AddShapes(b2Body* body, b2FixtureDef& def) override;
    bool ReshapeInPlace() override;

private:
    Vec2 _size{100.0f, 100.0f};
};

}  // namespace Engine
