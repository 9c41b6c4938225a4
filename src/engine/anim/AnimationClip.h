#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/anim/AnimatedProperty.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Easing.h"

namespace Engine {

// How a track gets from one key to the next.
enum class KeyBlend {
    Ease,   // a named ease (Linear by default)
    Step,   // holds this key's value until the next key
    Curve,  // cubic Hermite through this key's out tangent and the next key's in tangent
};

struct Keyframe {
    float time = 0;
    PropertyValue value;
    KeyBlend blend = KeyBlend::Ease;
    Ease ease = Ease::Linear;
    std::array<float, 4> inTangent{}, outTangent{};
};

// One property of one node, over time. `path` is relative to the animated node ("" is the node).
class AnimationTrack {
public:
    AnimationTrack(std::string path, AnimatedProperty property, std::vector<Keyframe> keys, std::string atlas = {});

    const std::string& Path() const { return _path; }
    AnimatedProperty Property() const { return _property; }
    const std::string& Atlas() const { return _atlas; }
    const std::vector<Keyframe>& Keys() const { return _keys; }
    float EndTime() const { return _keys.empty() ? 0 : _keys.back().time; }
    // Before the first key: its value; after the last: the last key's value.
    PropertyValue Evaluate(float time) const;

private:
    std::string _path;
    AnimatedProperty _property;
    std::string _atlas;
    std::vector<Keyframe> _keys;  // sorted by time
    std::array<AnimationCurve, 4> _curves;  // per component, for Curve segments
};

struct AnimationEventKey {
    float time = 0;
    std::string name;  // may be empty
};

// A named animation: tracks, a length, a loop flag and events at given times.
class AnimationClip {
public:
    std::string name;
    float length = 0;
    bool loop = false;
    std::string next;  // the clip that follows when this one ends (not when it loops); may be empty
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEventKey> events;  // sorted by time

    // The events whose time lies in (from, to]; with `includeFrom`, in [from, to].
    template <class Fn>
    void EventsBetween(double from, double to, bool includeFrom, Fn&& fn) const {
        constexpr double kEpsilon = 1e-6;  // 1/60 s frames sum a hair short of round event times
        for (const auto& e : events) {
            // An event counts as reached a hair early, and once reached it stays behind `from`.
            const double at = e.time - kEpsilon;
            const bool afterFrom = includeFrom ? e.time + kEpsilon >= from : at > from;
            if (afterFrom && at <= to) fn(e);
        }
    }
};

}  // namespace Engine
