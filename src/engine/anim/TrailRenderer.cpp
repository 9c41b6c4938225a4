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
    // Every point ages by dt; from the tail, those that reach the trail's time go.
    while (_first < _points.size() && _points[_first].age + dt >= _time) ++_first;
    if (_first == _points.size()) Clear();
    for (size_t i = _first; i < _points.size(); ++i) {
        TrailPoint& p = _points[i];
        p.age += dt;
        const float u = Clamp01(p.age / _time);
        p.width = Lerp(_startWidth, _endWidth, u);
        p.color = Color::Lerp(_startColor, _endColor, u);
    }

    if (_emitting && GetNode()) {
        const Affine2 world = GetNode()->LocalToWorld();  // the kept transform; depth is not needed
        const Vec2 here{world.tx, world.ty};
        if (PointCount() == 0 || Vec2::Distance(_points.back().position, here) >= _minVertexDistance) {
            // Full: take back the room of the aged points once they are half of it, else grow.
            if (_points.size() == _points.capacity() && _first * 2 >= _points.size()) {
                _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(_first));
                _first = 0;
            }
            const float u = Clamp01(0.0f / _time);
            _points.push_back(TrailPoint{here, Lerp(_startWidth, _endWidth, u), Color::Lerp(_startColor, _endColor, u), 0});
        }
    }
}

}  // namespace Engine
