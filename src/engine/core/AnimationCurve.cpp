/*
 * Keeps keys sorted by time and blends each neighbouring pair with the cubic Hermite basis. The
 * constructor and AddKey keep the order that the binary searches rely on.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Key> keys) : _keys(std::move(keys)) {
    std::stable_sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so they get a flat slope. Linear(0, 0, 2, 10) has slope 5.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

void AnimationCurve::AddKey(Key key) {
    auto it = std::upper_bound(_keys.begin(), _keys.end(), key.time, [](float t, const Key& k) { return t < k.time; });
    _keys.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0;
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // A time strictly inside the range has a key at or before it and one after it, so both
    // neighbours exist.
    auto hi = std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *hi;
    const Key& a = *(hi - 1);
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are per unit of time; dt scales them to the segment's 0 to 1.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace Engine
