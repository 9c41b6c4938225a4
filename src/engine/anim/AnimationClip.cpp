/*
 * Builds a keyframe track once, then samples it at a given time. The constructor sorts the keys
 * and, when a blended track has a Curve key, prepares one curve per component. Evaluate relies on
 * that order to find the two keys around a time, and holds the first or last value outside them.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/core/Math.h"

namespace Engine {

AnimationTrack::AnimationTrack(std::string path, AnimatedProperty property, std::vector<Keyframe> keys, std::string atlas)
    : _path(std::move(path)), _property(property), _atlas(std::move(atlas)), _keys(std::move(keys)) {
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    const bool anyCurve = std::any_of(_keys.begin(), _keys.end(), [](const Keyframe& k) { return k.blend == KeyBlend::Curve; });
    if (!anyCurve || IsDiscrete(_property)) return;
    for (size_t c = 0; c < 4; ++c) {
        std::vector<AnimationCurve::Key> curveKeys;
        curveKeys.reserve(_keys.size());
        // Ease and Step keys go in too, because a Curve segment may end on one and then needs its
        // value and in tangent.
        for (const auto& k : _keys) curveKeys.push_back({k.time, k.value.v[c], k.inTangent[c], k.outTangent[c]});
        _curves[c] = AnimationCurve(std::move(curveKeys));
    }
}

PropertyValue AnimationTrack::Evaluate(float time) const {
    if (_keys.empty()) return {};
    // Frame times summed in floating point land a hair before a key: a key counts as reached then.
    constexpr float kReached = 1e-5f;
    if (time + kReached >= _keys.back().time) return _keys.back().value;
    if (time <= _keys.front().time) return _keys.front().value;
    // The segment whose start is the last key at or before `time`.
    auto after = std::upper_bound(_keys.begin(), _keys.end(), time + kReached, [](float t, const Keyframe& k) { return t < k.time; });
    // The early returns leave a finite `time` past the first key and short of the last, so both
    // neighbours exist.
    const Keyframe& a = *(after - 1);
    const Keyframe& b = *after;
    if (IsDiscrete(_property) || a.blend == KeyBlend::Step) return a.value;
    PropertyValue out = a.value;
    if (a.blend == KeyBlend::Curve) {
        for (size_t c = 0; c < 4; ++c) out.v[c] = _curves[c].Evaluate(time);
        return out;
    }
    const float span = b.time - a.time;
    const float u = span > 0 ? Clamp01((time - a.time) / span) : 1.0f;
    const float e = EaseValue(a.ease, u);
    for (size_t c = 0; c < 4; ++c) out.v[c] = Lerp(a.value.v[c], b.value.v[c], e);
    return out;
}

}  // namespace Engine
