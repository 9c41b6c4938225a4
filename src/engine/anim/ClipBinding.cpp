/*
 * Ties a clip's tracks to the nodes they animate, resolving the paths once so that each Apply only
 * evaluates values and writes them.
 */
#include "engine/anim/ClipBinding.h"

#include "engine/anim/AnimationSet.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace Engine {

// The clip is held by plain pointer, so it must belong to `set`, whose shared ownership keeps it
// in memory.
ClipBinding::ClipBinding(Node& root, std::shared_ptr<const AnimationSet> set, const AnimationClip& clip)
    : _set(std::move(set)), _clip(&clip) {
    _nodes.reserve(clip.tracks.size());
    _warned.assign(clip.tracks.size(), false);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        Node* target = root.Find(clip.tracks[i].Path());
        if (!target) {
            Log::Warning("Animation: clip \"" + clip.name + "\" animates \"" + clip.tracks[i].Path() + "\", which " + root.Path() +
                         " does not have");
            _warned[i] = true;
        }
        // A missing node still takes a slot, since Write uses one index for node, track and
        // warning flag.
        _nodes.emplace_back(target);
    }
}

void ClipBinding::Write(size_t track, const PropertyValue& value) {
    Node* node = TrackNode(track);
    if (!node) return;
    const AnimationTrack& t = _clip->tracks[track];
    // The write is tried each time, even after a warning; the flag only silences the log.
    if (!WriteProperty(*node, t.Property(), value, t.Atlas()) && !_warned[track]) {
        _warned[track] = true;
        Log::Warning("Animation: clip \"" + _clip->name + "\" animates the " + AnimatedPropertyName(t.Property()) + " of " +
                     node->Path() + ", which nothing there carries");
    }
}

void ClipBinding::Apply(float time) {
    if (!_clip) return;
    for (size_t i = 0; i < _clip->tracks.size(); ++i) Write(i, _clip->tracks[i].Evaluate(time));
}

}  // namespace Engine
