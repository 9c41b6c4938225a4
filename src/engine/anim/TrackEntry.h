#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/ClipBinding.h"

namespace Engine {

class SkeletonAnimation;

// One animation set on one track of a skeleton animation. Held through a shared pointer, so it
// stays safe to read after the track moved on.
class TrackEntry {
public:
    using Handler = std::function<void(TrackEntry&)>;

    // The animation's name; empty for the empty animation.
    const std::string& Animation() const;
    bool IsEmptyAnimation() const { return !_binding; }
    int TrackIndex() const { return _track; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    // Seconds this entry has played (its own and the skeleton's time scales applied).
    double TrackTime() const { return _time; }
    // How long the previous entry of the track fades into this one.
    float MixDuration() const { return _mixDuration; }
    void SetMixDuration(float seconds) { _mixDuration = seconds < 0 ? 0 : seconds; }
    int CompletedLoops() const { return _completions; }
    // True once the entry was replaced, cleared, or faded out.
    bool Ended() const { return _ended; }

    // Runs at each completion: the end of the animation, or of every loop of a looping one. A
    // handler may remove itself (or others) while it runs. Returns an id for RemoveCompleteHandler.
    int AddCompleteHandler(Handler handler);
    bool RemoveCompleteHandler(int id);
    // Runs at the next completion only, then detaches itself.
    int AddCompleteOnce(Handler handler);
    Handler End;
    std::function<void(TrackEntry&, const std::string&)> Event;

private:
    friend class SkeletonAnimation;
    void NotifyComplete();

    ClipBinding _binding;
    int _track = 0;
    bool _loop = false;
    float _timeScale = 1;
    float _mixDuration = 0;
    double _time = 0;
    bool _fresh = true;
    bool _ended = false;
    int _completions = 0;
    int _nextHandler = 1;
    std::vector<std::pair<int, Handler>> _complete;
};

}  // namespace Engine
