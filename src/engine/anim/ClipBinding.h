#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"

namespace Engine {

class AnimationSet;
class Node;

// A clip bound to the node it animates: each track's node is looked up once, when the clip starts.
// Faults an author should hear of (a path the node does not have, a property nothing on the node
// carries) are logged once per binding rather than every frame.
class ClipBinding {
public:
    ClipBinding() = default;
    ClipBinding(Node& root, std::shared_ptr<const AnimationSet> set, const AnimationClip& clip);

    const AnimationClip* Clip() const { return _clip; }
    explicit operator bool() const { return _clip != nullptr; }
    size_t TrackCount() const { return _clip ? _clip->tracks.size() : 0; }
    // The node of a track; null when it is gone or was never found.
    Node* TrackNode(size_t track) const { return track < _nodes.size() ? _nodes[track].Get() : nullptr; }
    // Writes every track's value at `time`.
    void Apply(float time);
    // Writes one value to one track's node (the skeleton blends before it writes).
    void Write(size_t track, const PropertyValue& value);

private:
    std::shared_ptr<const AnimationSet> _set;  // keeps the clip alive
    const AnimationClip* _clip = nullptr;
    std::vector<Ref<Node>> _nodes;
    std::vector<bool> _warned;
};

}  // namespace Engine
