#pragma once

#include <array>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "engine/render/Material.h"
#include "framework/core/GSingleton.h"

namespace Engine {
class Image;
class Node;
}  // namespace Engine

namespace Game {

// A full-screen spotlight: the panel darkens the screen except for a circular hole that shrinks
// from the whole screen onto one element, stays a moment, and the panel hides again.
class CircleMaskController : public GKIT::GSingleton<CircleMaskController> {
public:
    static constexpr const char* kShader = "Unlit/image_circle";
    static constexpr const char* kCenter = "_Center";
    static constexpr const char* kSlider = "_Slider";

    // The hole's centre and radius are in the local space (canvas units) of the canvas that
    // holds the panel.
    void PlayAnimation(Engine::Image* panel, Engine::Node* target, float radius);

    float CurrentRadius() const { return _currentRadius; }
    Engine::Vec4 Center() const { return _center; }
    const std::shared_ptr<Engine::Material>& GetMaterial() const { return _material; }
    float ShrinkTime() const { return _shrinkTime; }
    float IntervalTime() const { return _intervalTime; }
    // Forgets the panel and material (a new UI root, a test).
    void Reset();

private:
    friend class GKIT::GSingleton<CircleMaskController>;
    CircleMaskController() = default;

    Engine::Ref<Engine::Node> _target;
    std::array<Engine::Vec3, 4> _corners{};
    Engine::Vec4 _center;
    float _radius = 0;
    std::shared_ptr<Engine::Material> _material;
    float _currentRadius = 0;
    float _shrinkTime = 0.5f;
    float _intervalTime = 1.0f;
    Engine::Ref<Engine::Image> _panel;
    Engine::Sequence _sequence;
};

}  // namespace Game
