#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatedProperty.h"
#include "engine/anim/TrackEntry.h"
#include "engine/core/Component.h"

namespace Engine {

class AnimationSet;

// Named animations (authored clips, or frame sequences of sprites from an atlas) played on
// numbered tracks; a higher track overrides what a lower one sets. Each entry has a loop flag and
// a time scale on top of the skeleton's, and reports each completion (a looping entry at the end
// of every loop). Setting the empty animation fades the track's animation out to the pose the
// node had before any animation touched it. Sampled in the late update, like the animator.
class SkeletonAnimation final : public Component {
public:
    SkeletonAnimation();

    const std::shared_ptr<const AnimationSet>& Data() const { return _data; }
    // Clears every track.
    void SetData(std::shared_ptr<const AnimationSet> data);
    bool HasAnimation(const std::string& name) const;

    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    // The mix duration given to entries that replace another one (0: they cut at once).
    float DefaultMix() const { return _defaultMix; }
    void SetDefaultMix(float seconds) { _defaultMix = seconds < 0 ? 0 : seconds; }

    // Null, with a warning, for an animation the data does not have (the track is left alone).
    std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
    // Fades the track out over `mixDuration`; the entry completes and the track empties when the fade ends.
    std::shared_ptr<TrackEntry> SetEmptyAnimation(int track, float mixDuration);
    void SetEmptyAnimations(float mixDuration);
    // Ends the track's entries where they are; the pose stays.
    void ClearTrack(int track);
    void ClearTracks();
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;

    // For every entry of every track.
    TrackEntry::Handler Complete;
    TrackEntry::Handler End;
    std::function<void(TrackEntry&, const std::string&)> Event;

    // Advances by `delta` seconds of game time and applies the pose; the late update calls it.
    void Advance(double delta);

protected:
    void LateUpdate() override;

private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::shared_ptr<TrackEntry> from;  // fading out into `current`
        double mixTime = 0;
    };
    struct Sampled {
        uint64_t node;
        AnimatedProperty property;
        Node* target;
        const std::string* atlas;
        PropertyValue value;
    };
    std::shared_ptr<TrackEntry> MakeEntry(int track, const AnimationClip* clip, bool loop);
    void Replace(Track& t, std::shared_ptr<TrackEntry> entry);
    void Step(TrackEntry& entry, double delta);
    void Sample(const TrackEntry& entry, std::vector<Sampled>& out) const;
    void Apply(Track& t);
    void RememberSetup(const TrackEntry& entry);
    const PropertyValue* Setup(uint64_t node, AnimatedProperty property) const;
    void Ended(const std::shared_ptr<TrackEntry>& entry);
    void Flush();

    std::shared_ptr<const AnimationSet> _data;
    std::map<int, Track> _tracks;
    // The pose before animation, per node and property, for the empty animation to return to.
    std::map<std::pair<uint64_t, AnimatedProperty>, PropertyValue> _setup;
    std::vector<std::function<void()>> _notices;  // delivered after the pose is applied
    std::vector<Sampled> _scratchTo, _scratchFrom;
    float _timeScale = 1;
    float _defaultMix = 0;
    int _flushing = 0;
};

}  // namespace Engine
