#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/WorldMeshSource.h"

namespace Engine {

struct Sprite;

// One point of a trail, as the renderer draws it: a world position, the width across the trail
// there and its colour. Points age from the start values (new) to the end values (about to go).
struct TrailPoint {
    Vec2 position;
    float width = 0;
    Color color;
    float age = 0;
};

// A ribbon behind a moving node. While emitting, a point is added whenever the node has moved
// `minVertexDistance` from the newest point; each point lives `time` seconds, so when emitting
// stops the trail shrinks from its tail until nothing is left.
class TrailRenderer final : public WorldMeshSource {
public:
    TrailRenderer();

    // A ribbon through the points.
    void BuildWorldMesh(UIMesh& mesh) const override;

    float Time() const { return _time; }
    void SetTime(float seconds) { _time = seconds > 0 ? seconds : 1e-3f; }
    float StartWidth() const { return _startWidth; }
    float EndWidth() const { return _endWidth; }
    void SetWidths(float start, float end) { _startWidth = start; _endWidth = end; }
    Color StartColor() const { return _startColor; }
    Color EndColor() const { return _endColor; }
    void SetColors(Color start, Color end) { _startColor = start; _endColor = end; }
    float MinVertexDistance() const { return _minVertexDistance; }
    void SetMinVertexDistance(float d) { _minVertexDistance = d < 0 ? 0 : d; }
    bool Emitting() const { return _emitting; }
    void SetEmitting(bool on) { _emitting = on; }
    // The picture stretched along the ribbon; null draws it plain.
    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }

    // Drops every point (a pooled effect reused elsewhere must not streak across the screen).
    void Clear() {
        _points.clear();
        _first = 0;
    }
    // For the renderer: oldest first, the newest (at the node) last. Valid until the next Advance.
    std::span<const TrailPoint> Points() const { return {_points.data() + _first, _points.size() - _first}; }
    size_t PointCount() const { return _points.size() - _first; }

    // Ages the points by `delta` seconds and adds one where the node now is; the late update calls it.
    void Advance(double delta);

protected:
    void OnEnable() override { Clear(); }
    void LateUpdate() override;

private:
    // The points from `_first` on; the ones before it have aged away and their room is taken back
    // when a new point needs it, so a trail's steady state allocates nothing.
    std::vector<TrailPoint> _points;
    size_t _first = 0;
    float _time = 0.5f;
    float _startWidth = 10, _endWidth = 0;
    Color _startColor = Color::White(), _endColor = Color{1, 1, 1, 0};
    float _minVertexDistance = 1;
    bool _emitting = true;
    std::shared_ptr<const Sprite> _sprite;
};

}  // namespace Engine
