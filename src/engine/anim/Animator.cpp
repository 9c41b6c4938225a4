/*
 * Turns triggers and clip names into poses on a node. Triggers wait in a queue until a sampling
 * picks the clip, binds it, moves the clip time and writes the pose. Events crossed on the way are
 * only collected, then handed to listeners once the pose is written and the binding is settled.
 * Start resets the clock for each clip, so the default clip, played clips and chained clips share
 * one path through Sample.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/AnimationSet.h"
#include "engine/anim/AnimationTargets.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
// Ten steps of 0.1 add up to 0.9999999999999999, so a bare comparison with a length of 1 would end
// the clip a frame late.
constexpr double kEpsilon = 1e-6;
// Clips that chain into each other without length would otherwise spin forever in one frame.
constexpr int kMaxClipChangesPerSample = 8;
}  // namespace

Animator::Animator() { SetFrameCalls(false, true); }

void Animator::SetController(std::shared_ptr<const AnimationSet> controller) {
    _controller = std::move(controller);
    _pending.clear();
    _binding = {};
    _ended = false;
    if (_controller && IsActiveAndEnabled()) OnEnable();
}

void Animator::SetTrigger(const std::string& name) {
    if (!_controller || !_controller->ClipForTrigger(name)) {
        Log::Debug("Animation: no clip for trigger \"" + name + "\"" + (GetNode() ? " on " + GetNode()->Path() : ""));
        return;
    }
    _pending.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { std::erase(_pending, name); }

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(_pending.begin(), _pending.end(), name) != _pending.end();
}

bool Animator::Play(const std::string& clip) {
    const AnimationClip* c = _controller ? _controller->FindClip(clip) : nullptr;
    if (!c || !GetNode()) return false;
    Start(*c, 0);
    Sample(0);
    return true;
}

const std::string& Animator::CurrentClip() const {
    static const std::string kNone;
    return _binding ? _binding.Clip()->name : kNone;
}

void Animator::Start(const AnimationClip& clip, double startTime) {
    // The node is dereferenced unchecked, so callers must have one.
    _binding = ClipBinding(*GetNode(), _controller, clip);
    _time = startTime;
    _fresh = true;
    _ended = false;
}

// Pending triggers win over the default clip; the next sampling starts theirs.
void Animator::OnEnable() {
    if (_controller && _pending.empty() && !_controller->DefaultClip().empty())
        if (const AnimationClip* c = _controller->FindClip(_controller->DefaultClip())) Start(*c, 0);
}

void Animator::OnDisable() {
    _pending.clear();
    // A clip may switch its own node off while it is being applied; the binding must outlive that.
    if (_sampling) _dropAfterSample = true;
    else _binding = {};
}

void Animator::LateUpdate() { Sample(_unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

void Animator::Sample(double delta) {
    if (!_pending.empty() && _controller && GetNode()) {
        const AnimationClip* chosen = nullptr;
        for (const auto& t : _pending)
            if (const AnimationClip* c = _controller->ClipForTrigger(t)) chosen = c;
        _pending.clear();
        if (chosen) Start(*chosen, 0);
    }
    // An ended clip is not written again, so other code may change its properties while the pose
    // holds.
    if (!_binding || (_ended && !_fresh)) return;

    _sampling = true;
    std::vector<std::string> fired;
    auto collect = [&](const AnimationEventKey& e) { fired.push_back(e.name); };
    double from = _time;
    bool includeFrom = _fresh;
    // The first sampling leaves the time where Start put it, so the opening pose shows whatever
    // the frame's delta.
    if (!_fresh) _time += delta * _speed;
    _fresh = false;

    for (int changes = 0;; ++changes) {
        const AnimationClip& clip = *_binding.Clip();
        const double length = clip.length;
        if (clip.loop && length > 0) {
            // Each pass closes one loop. With length 1, time 0.9 and a step of 0.2, the events
            // from 0.9 to 1 are collected, the time becomes 0.1, and the call after the loop
            // covers 0 to 0.1 with 0 included.
            while (_time + kEpsilon >= length) {
                clip.EventsBetween(from, length, includeFrom, collect);
                _time -= length;
                from = 0;
                includeFrom = true;
            }
            clip.EventsBetween(from, _time, includeFrom, collect);
            _binding.Apply(static_cast<float>(_time));
            break;
        }
        if (_time + kEpsilon < length) {
            clip.EventsBetween(from, _time, includeFrom, collect);
            _binding.Apply(static_cast<float>(_time));
            break;
        }
        // The clip ended in this step: its last pose and its remaining events, then what follows.
        clip.EventsBetween(from, length, includeFrom, collect);
        _binding.Apply(static_cast<float>(length));
        const AnimationClip* next = clip.next.empty() ? nullptr : _controller->FindClip(clip.next);
        // Up to eight clips may follow the first in one sampling; the last of them then holds its
        // end pose.
        if (!next || changes >= kMaxClipChangesPerSample) {
            _time = length;
            _ended = true;
            break;
        }
        // Time left over goes to the next clip: 0.6 into a clip of 0.5 starts the next at 0.1.
        const double overflow = std::max(0.0, _time - length);
        Start(*next, overflow);
        // Start marked the clip fresh, but this sampling already covers its start. Left set, the
        // next frame would not advance and would collect opening events again.
        _fresh = false;
        from = 0;
        includeFrom = true;
    }
    _sampling = false;
    if (_dropAfterSample) {
        _dropAfterSample = false;
        _binding = {};
    }
    // Listeners run last because they may start another clip, which would replace the binding
    // under the loop.
    Dispatch(fired);
}

void Animator::Dispatch(const std::vector<std::string>& events) {
    Node* node = GetNode();
    for (const auto& name : events) {
        // A listener may switch the animator off (a popup hides itself): later events are then moot.
        if (!IsActiveAndEnabled()) return;
        if (OnEvent) OnEvent(name);
        for (size_t i = 0; node && i < node->ComponentCount(); ++i) {
            Component* c = node->GetComponentAt(i);
            if (c->IsDestroying()) continue;
            if (auto* listener = dynamic_cast<AnimationEventListener*>(c)) listener->OnAnimationEvent(name);
        }
    }
}

}  // namespace Engine
