/*
 * Plays a spotlight: a hole in a covering panel shrinks from the full screen onto a target, waits,
 * and then the panel is switched off. PlayAnimation converts the target's centre to canvas space,
 * sets it on the panel's material and tweens the radius. The material is reused while the panel
 * stays the same, and _currentRadius links the tween with the next start value.
 */
#include "ui/CircleMaskController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/CanvasScaler.h"
#include "engine/ui/Image.h"

namespace Game {

void CircleMaskController::Reset() {
    // The running tween uses _currentRadius through this, so it is stopped before the state is
    // cleared.
    _sequence.Kill();
    _panel = nullptr;
    _target = nullptr;
    _material.reset();
    _currentRadius = 0;
}

void CircleMaskController::PlayAnimation(Engine::Image* panel, Engine::Node* target, float radius) {
    if (!panel || !target) return;
    if (_panel.Get() != panel) {
        // A new panel gets its own spotlight material, made once.
        _panel = panel;
        _material.reset();
    }
    _target = target;
    _radius = radius;
    if (!_material) {
        auto material = Engine::Material::Create(kShader);
        if (!material) Engine::Log::Warning("CircleMaskController: no shader \"Unlit/image_circle\"; the hole will not show");
        panel->SetMaterial(material);
        // Falls back to a copy of the default material, so the writes below have a target and
        // leave the shared one untouched.
        _material = panel->GetMaterial() ? panel->GetMaterial() : Engine::Material::Default()->Clone();
    }

    // The canvas of the panel: the hole is placed in its local space.
    Engine::CanvasScaler* canvas = panel->GetNode()->GetComponentInParent<Engine::CanvasScaler>();
    Engine::Node* canvasNode = canvas ? canvas->GetNode() : panel->GetNode()->Root();
    _corners = target->GetWorldCorners();
    // Averages opposite corners: x values 100 and 300 with y values 50 and 150 give (200, 100).
    const Engine::Vec2 world{(_corners[0].x + _corners[3].x) * 0.5f, (_corners[0].y + _corners[1].y) * 0.5f};
    const Engine::Vec2 centre = canvasNode->InverseTransformPoint(world);
    _center = {centre.x, centre.y, 0, 0};
    _material->SetVector(kCenter, _center);

    // A hole that reaches the farthest screen corner uncovers the whole screen.
    float start = _currentRadius;
    // With the centre at (0, 0) and corners at (±960, ±540) the radius starts at about 1101.
    // Measuring all corners matters when the target is off-centre.
    for (const Engine::Vec3& corner : canvasNode->GetWorldCorners()) {
        const Engine::Vec2 local = canvasNode->InverseTransformPoint({corner.x, corner.y});
        start = std::max(start, std::hypot(local.x - centre.x, local.y - centre.y));
    }
    _currentRadius = start;
    panel->GetNode()->SetActive(true);
    _material->SetFloat(kSlider, start);

    // Ends the previous run first, or two tweens would write the same radius.
    _sequence.Kill();
    auto material = _material;
    Engine::Ref<Engine::Image> panelRef(panel);
    _sequence = Engine::Tweens::NewSequence();
    _sequence
        .Append(Engine::Tweens::To([this] { return _currentRadius; },
                                   [this, material](float r) {
                                       _currentRadius = r;
                                       material->SetFloat(kSlider, r);
                                   },
                                   radius, _shrinkTime))
        .AppendInterval(_intervalTime)
        .AppendCallback([panelRef] {
            // The panel may be gone by the time the interval ends, so the reference is checked
            // again.
            if (Engine::Image* p = panelRef.Get()) p->GetNode()->SetActive(false);
        });
}

}  // namespace Game
