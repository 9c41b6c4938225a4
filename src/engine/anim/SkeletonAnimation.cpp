/*
 * Plays clips on numbered tracks and cross-fades when one replaces another. A track holds its
 * current entry and at most one older entry fading out; Advance moves both clocks, samples them,
 * blends the values and writes them to the nodes. Values read before a property was first animated
 * here are kept as the setup pose, which a fade can return to. Callbacks are queued as notices,
 * and the outermost Flush runs them after the tracks have been updated.
 */
#include "engine/anim/SkeletonAnimation.h"

#include <cmath>

#include "engine/anim/AnimationSet.h"
#include "engine/anim/AnimationTargets.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
// Absorbs rounding in summed frame times, so a clip of length 1 already completes at 0.9999999.
constexpr double kEpsilon = 1e-6;
// A track's own completions in one frame are bounded so a tiny loop at a huge delta cannot stall a frame.
constexpr int kMaxCompletionsPerStep = 64;
}  // namespace

SkeletonAnimation::SkeletonAnimation() { SetFrameCalls(false, true); }

void SkeletonAnimation::SetData(std::shared_ptr<const AnimationSet> data) {
    // The tracks end before the set changes, so End handlers run by this call still find the old
    // one.
    ClearTracks();
    _data = std::move(data);
}

bool SkeletonAnimation::HasAnimation(const std::string& name) const { return _data && _data->FindClip(name); }

std::shared_ptr<TrackEntry> SkeletonAnimation::MakeEntry(int track, const AnimationClip* clip, bool loop) {
    auto entry = std::make_shared<TrackEntry>();
    entry->_track = track;
    entry->_loop = loop;
    // An entry without a clip has no binding; in a fade it stands for the setup pose.
    if (clip) {
        entry->_binding = ClipBinding(*GetNode(), _data, *clip);
        RememberSetup(*entry);
    }
    return entry;
}

void SkeletonAnimation::RememberSetup(const TrackEntry& entry) {
    for (size_t i = 0; i < entry._binding.TrackCount(); ++i) {
        Node* node = entry._binding.TrackNode(i);
        if (!node) continue;
        const AnimatedProperty property = entry._binding.Clip()->tracks[i].Property();
        const auto key = std::make_pair(node->InstanceId(), property);
        // The first value seen wins. Reading again later would record a pose some animation had
        // written, and fades would return to that.
        if (_setup.contains(key)) continue;
        PropertyValue value;
        if (ReadProperty(*node, property, value)) _setup.emplace(key, std::move(value));
    }
}

const PropertyValue* SkeletonAnimation::Setup(uint64_t node, AnimatedProperty property) const {
    auto it = _setup.find({node, property});
    return it == _setup.end() ? nullptr : &it->second;
}

void SkeletonAnimation::Ended(const std::shared_ptr<TrackEntry>& entry) {
    // Several paths can end the same entry; the flag lets End fire once, and null is accepted so
    // callers need not check.
    if (!entry || entry->_ended) return;
    entry->_ended = true;
    // The notice shares ownership, so the entry survives being reset from its track before the
    // handlers run.
    _notices.push_back([this, entry] {
        if (entry->End) entry->End(*entry);
        if (End) End(*entry);
    });
}

void SkeletonAnimation::Replace(Track& t, std::shared_ptr<TrackEntry> entry) {
    // A fade already under way is cut short: only the latest animation fades out.
    if (t.from) Ended(t.from);
    t.from.reset();
    if (t.current) {
        // An empty entry keeps the old one in `from` even with no mix time: Apply then runs at
        // full weight and writes the setup pose. With a clip and no mix, the old entry ends at
        // once.
        if (entry->IsEmptyAnimation() || entry->_mixDuration > 0) {
            if (t.current->IsEmptyAnimation()) Ended(t.current);
            else t.from = t.current;
        } else {
            Ended(t.current);
        }
    }
    t.current = std::move(entry);
    t.mixTime = 0;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
    const AnimationClip* clip = _data ? _data->FindClip(name) : nullptr;
    if (!clip || !GetNode()) {
        Log::Warning("Animation: no animation \"" + name + "\"" + (GetNode() ? " on " + GetNode()->Path() : std::string()));
        return nullptr;
    }
    auto entry = MakeEntry(track, clip, loop);
    // Replace reads the mix duration to choose between fading and ending, so it must be set first.
    entry->_mixDuration = _defaultMix;
    Replace(_tracks[track], entry);
    Flush();
    return entry;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::SetEmptyAnimation(int track, float mixDuration) {
    auto entry = MakeEntry(track, nullptr, false);
    entry->SetMixDuration(mixDuration);
    Replace(_tracks[track], entry);
    Flush();
    return entry;
}

void SkeletonAnimation::SetEmptyAnimations(float mixDuration) {
    std::vector<int> indices;
    // Indices are copied because SetEmptyAnimation flushes, and a handler may add or remove tracks
    // during the loop.
    for (const auto& [index, t] : _tracks) indices.push_back(index);
    for (int index : indices) SetEmptyAnimation(index, mixDuration);
}

// Clearing writes nothing to the nodes, so they keep their last pose.
void SkeletonAnimation::ClearTrack(int track) {
    auto it = _tracks.find(track);
    if (it == _tracks.end()) return;
    Ended(it->second.from);
    Ended(it->second.current);
    // While the tracks are being advanced (a property write woke a component that clears a
    // track), the entry is emptied and the track removed once the pass is over.
    it->second.from.reset();
    it->second.current.reset();
    // Erasing comes before Flush, whose handlers may change the tracks and leave the iterator
    // invalid.
    if (_flushing == 0) _tracks.erase(it);
    Flush();
}

void SkeletonAnimation::ClearTracks() {
    for (auto& [index, t] : _tracks) {
        Ended(t.from);
        Ended(t.current);
        t.from.reset();
        t.current.reset();
    }
    if (_flushing == 0) _tracks.clear();
    Flush();
}

std::shared_ptr<TrackEntry> SkeletonAnimation::GetCurrent(int track) const {
    auto it = _tracks.find(track);
    return it == _tracks.end() ? nullptr : it->second.current;
}

void SkeletonAnimation::LateUpdate() { Advance(Time::DeltaTime()); }

void SkeletonAnimation::Step(TrackEntry& entry, double delta) {
    if (!entry._binding) return;
    const AnimationClip& clip = *entry._binding.Clip();
    const double length = clip.length;
    const bool fresh = entry._fresh;
    const double from = entry._time;
    // A looping entry's time is not wrapped: it keeps growing, and the loop count comes from
    // dividing it by the length.
    if (!fresh) entry._time += delta * _timeScale * entry._timeScale;
    entry._fresh = false;
    const double to = entry._time;

    std::vector<std::string> fired;
    auto collect = [&](const AnimationEventKey& e) { fired.push_back(e.name); };
    int completions = 0;
    if (entry._loop && length > 0) {
        auto loopsAt = [&](double t) { return static_cast<int64_t>(std::floor((t + kEpsilon) / length)); };
        const int64_t before = fresh ? 0 : loopsAt(from);
        const int64_t after = loopsAt(to);
        double localFrom = from - static_cast<double>(before) * length;
        bool includeFrom = fresh;
        // With length 1, a step from 0.9 to 2.3 has before = 0 and after = 2: events from 0.9 to
        // 1, then 0 to 1, then 0 to 0.3, with two completions.
        for (int64_t k = before; k < after && completions < kMaxCompletionsPerStep; ++k) {
            clip.EventsBetween(localFrom, length, includeFrom, collect);
            ++completions;
            localFrom = 0;
            includeFrom = true;
        }
        clip.EventsBetween(localFrom, to - static_cast<double>(after) * length, includeFrom, collect);
    } else {
        // A clip with no length completes on its fresh step, which this test would otherwise take
        // as already done.
        const bool done = from + kEpsilon >= length && !fresh;  // completed on an earlier step
        if (!done) {
            clip.EventsBetween(from, std::min(to, length), fresh, collect);
            if (to + kEpsilon >= length) completions = 1;
        }
    }
    if (fired.empty() && completions == 0) return;
    // The entry is kept alive by the notice even if a handler replaces it.
    std::shared_ptr<TrackEntry> self;
    // The notice needs shared ownership and only a reference is at hand, so the owner is looked up
    // in the tracks.
    for (auto& [index, t] : _tracks) {
        if (t.current.get() == &entry) self = t.current;
        if (t.from.get() == &entry) self = t.from;
    }
    if (!self) return;
    _notices.push_back([this, self, fired = std::move(fired), completions] {
        Node* node = GetNode();
        for (const auto& name : fired) {
            if (self->Event) self->Event(*self, name);
            if (Event) Event(*self, name);
            for (size_t i = 0; node && i < node->ComponentCount(); ++i)
                if (auto* l = dynamic_cast<AnimationEventListener*>(node->GetComponentAt(i)); l && !node->GetComponentAt(i)->IsDestroying())
                    l->OnAnimationEvent(name);
        }
        for (int i = 0; i < completions; ++i) {
            // Counted before the callbacks, so a handler sees this completion included.
            ++self->_completions;
            self->NotifyComplete();
            if (Complete) Complete(*self);
        }
    });
}

void SkeletonAnimation::Sample(const TrackEntry& entry, std::vector<Sampled>& out) const {
    if (!entry._binding) return;
    const AnimationClip& clip = *entry._binding.Clip();
    double time = entry._time;
    const double length = clip.length;
    // The tolerance can count a loop up to 1e-6 s early, leaving a time just below zero, hence the
    // clamp.
    if (entry._loop && length > 0) time = std::max(0.0, time - std::floor((time + kEpsilon) / length) * length);
    else time = std::min(time, length);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        Node* node = entry._binding.TrackNode(i);
        if (!node) continue;
        const AnimationTrack& track = clip.tracks[i];
        out.push_back(Sampled{node->InstanceId(), track.Property(), node, &track.Atlas(), track.Evaluate(static_cast<float>(time))});
    }
}

void SkeletonAnimation::Apply(Track& t) {
    // Reused every frame: sampling allocates nothing in steady state.
    std::vector<Sampled>& to = _scratchTo;
    std::vector<Sampled>& from = _scratchFrom;
    to.clear();
    from.clear();
    // Writing a property can wake components that change this track; the entries stay alive meanwhile.
    const auto holdCurrent = t.current;
    const auto holdFrom = t.from;
    Sample(*holdCurrent, to);
    if (!holdFrom) {
        for (const auto& s : to) WriteProperty(*s.target, s.property, s.value, *s.atlas);
        return;
    }
    Sample(*holdFrom, from);
    const float mix = holdCurrent->_mixDuration;
    // At 0.05 s of a 0.2 s mix the weight is 0.25.
    const float w = mix > 0 ? static_cast<float>(std::min(1.0, t.mixTime / mix)) : 1.0f;
    // What the old entry set and the new one does not, returns to the setup pose.
    for (const auto& f : from) {
        bool shared = false;
        for (auto& s : to) {
            if (s.node == f.node && s.property == f.property) {
                // The blend is stored in `to`, so the final loop writes shared properties already
                // mixed.
                s.value = BlendProperty(s.property, f.value, s.value, w);
                shared = true;
            }
        }
        if (shared) continue;
        const PropertyValue* setup = Setup(f.node, f.property);
        if (setup) WriteProperty(*f.target, f.property, BlendProperty(f.property, f.value, *setup, w), *f.atlas);
    }
    for (const auto& s : to) WriteProperty(*s.target, s.property, s.value, *s.atlas);
}

void SkeletonAnimation::Advance(double delta) {
    if (!GetNode()) return;
    // Raised for the whole pass so that calls made by woken components neither erase tracks under
    // the loop nor run handlers.
    ++_flushing;
    std::vector<int> emptied;
    for (auto& [index, t] : _tracks) {
        if (!t.current) continue;
        // An entry set since the last sample shows its first pose before any time passes, and so does its mix.
        const bool fresh = t.current->_fresh;
        Step(*t.current, delta);
        // Step returns early for an empty entry and leaves it fresh; without this line its mix
        // would never advance.
        t.current->_fresh = false;
        if (t.from) {
            Step(*t.from, delta);
            if (!fresh) t.mixTime += delta * _timeScale;
        }
        Apply(t);
        if (!t.current) continue;
        // Tested after Apply, so the final weight is written before the old entry goes.
        const bool mixDone = !t.from || t.mixTime + kEpsilon >= t.current->_mixDuration;
        if (t.from && mixDone) {
            Ended(t.from);
            t.from.reset();
        }
        if (t.current->IsEmptyAnimation() && mixDone) {
            // The fade to the setup pose is over: the empty entry completes and the track empties.
            auto empty = t.current;
            // Queued before Ended, so Complete handlers run before End handlers.
            _notices.push_back([this, empty] {
                ++empty->_completions;
                empty->NotifyComplete();
                if (Complete) Complete(*empty);
            });
            Ended(empty);
            emptied.push_back(index);
        }
    }
    for (int index : emptied) {
        auto it = _tracks.find(index);
        // Checked again, since a later track's writes may have started an animation here.
        if (it != _tracks.end() && it->second.current && it->second.current->IsEmptyAnimation() && !it->second.from)
            _tracks.erase(it);
    }
    std::erase_if(_tracks, [](const auto& entry) { return !entry.second.current; });
    // Lowered first, or Flush would return at once.
    --_flushing;
    Flush();
}

void SkeletonAnimation::Flush() {
    // A nested call leaves its notices to the pass or loop already running, which keeps them in
    // order.
    if (_flushing > 0) return;
    ++_flushing;
    // Handlers may set new animations, which queue notices of their own; those run in this loop too.
    for (size_t i = 0; i < _notices.size(); ++i) {
        // Moved out because a handler may queue more notices, and the vector's growth would
        // otherwise relocate the callable while it runs.
        auto notice = std::move(_notices[i]);
        notice();
    }
    _notices.clear();
    --_flushing;
}

}  // namespace Engine
