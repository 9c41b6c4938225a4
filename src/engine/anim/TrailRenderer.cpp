#include "engine/anim/TrailRenderer.h"

#include "engine/anim/EffectMeshes.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Engine {

TrailRenderer::TrailRenderer() { SetFrameCalls(false, true); }

void TrailRenderer::BuildWorldMesh(UIMesh& mesh) const { BuildTrailMesh(*this, mesh); }

void TrailRenderer::LateUpdate() { Advance(Time::DeltaTime()); }

void TrailRenderer::Advance(double delta) {
    const float dt = delta > 0 ? static_cast<float>(delta) : 0.0f;
    for (auto& p : _points) p.age += dt;
    while (!_points.empty() && _points.front().age >= _time) _points.pop_front();

    if (_emitting && GetNode()) {
        const Affine2 world = GetNode()->LocalToWorld();  // the kept transform; depth is not needed
        const Vec2 here{world.tx, world.ty};
        if (_points.empty() || Vec2::Distance(_points.back().position, here) >= _minVertexDistance)
            _points.push_back(TrailPoint{here, _startWidth, _startColor, 0});
    }
    for (auto& p : _points) {
        const float u = Clamp01(p.age / _time);
        p.width = Lerp(_startWidth, _endWidth, u);
        p.color = Color::Lerp(_startColor, _endColor, u);
    }
}

}  // namespace Engine
