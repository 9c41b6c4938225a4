#pragma once

#include <vector>

namespace Engine {

// An authored curve: keyframes joined by cubic Hermite segments. Outside its keys it holds
// the first or last value. Used as a tween ease and by animation clips.
class AnimationCurve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
    };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    void AddKey(Key key);
    const std::vector<Key>& Keys() const { return _keys; }
    bool Empty() const { return _keys.empty(); }
    float Evaluate(float time) const;

private:
    std::vector<Key> _keys;  // sorted by time
};

}  // namespace Engine
