#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ClipBinding.h"
#include "engine/core/Component.h"

namespace Engine {

class AnimationSet;

// Plays the clips of an animator controller (an animation set with triggers) on its node and the
// node's descendants. A trigger starts its clip at the next sampling, which happens in the late
// update of the frame: the clip's first pose shows on the frame the trigger was set, and an event
// fires on the first frame whose clip time reaches the event's time. Events go to every component
// of the node that is an AnimationEventListener, and to OnEvent.
class Animator final : public Component {
public:
    Animator();

    const std::shared_ptr<const AnimationSet>& Controller() const { return _controller; }
    // Starts over: the default clip when the animator is live, pending triggers are dropped.
    void SetController(std::shared_ptr<const AnimationSet> controller);

    // A trigger the controller does not know does nothing. Triggers set before the next sampling
    // all count, in order; the last one's clip is the one that plays.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    // Starts a clip by name at once (sampled at time 0 now).
    bool Play(const std::string& clip);

    // The clip playing or holding its last pose; empty when none.
    const std::string& CurrentClip() const;
    double ClipTime() const { return _time; }
    // True while a clip runs (a looping clip always; a clip that ended holds its pose and is not playing).
    bool IsPlaying() const { return _binding && !_ended; }
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed < 0 ? 0 : speed; }
    // Animations that must run while the game's time is paused (popups over a paused board).
    bool UnscaledTime() const { return _unscaled; }
    void SetUnscaledTime(bool on) { _unscaled = on; }

    std::function<void(const std::string&)> OnEvent;

    // Advances by `delta` seconds and samples; the late update calls it with the frame's delta.
    void Sample(double delta);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Start(const AnimationClip& clip, double startTime);
    void Dispatch(const std::vector<std::string>& events);

    std::shared_ptr<const AnimationSet> _controller;
    std::vector<std::string> _pending;
    ClipBinding _binding;
    double _time = 0;
    bool _fresh = false;  // started and not yet sampled: events at its start time are still due
    bool _ended = false;
    float _speed = 1;
    bool _unscaled = false;
    bool _sampling = false;
    bool _dropAfterSample = false;  // switched off by its own clip: the binding goes once sampling is done
};

}  // namespace Engine
