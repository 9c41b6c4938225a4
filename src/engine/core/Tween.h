#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Easing.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Node;
class TweenCore;
class SequenceCore;

enum class LoopType { Restart, Yoyo };

// A handle to a running tween. Safe to keep after the tween dies: every call then does nothing.
// Setters chain: Tweens::To(...).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete(done);
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetEase(AnimationCurve curve);
    Tween& SetDelay(float seconds);
    // loops < 0: for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Runs in unscaled time (ignores the time scale).
    Tween& SetUpdate(bool unscaledTime);
    // Kept when it completes, so it can be replayed; killed explicitly.
    Tween& SetAutoKill(bool autoKill);
    // The tween dies with its target and is found by Tweens::Kill(target).
    Tween& SetTarget(Object* target);
    Tween& OnStart(std::function<void()> cb);
    Tween& OnUpdate(std::function<void()> cb);
    Tween& OnStepComplete(std::function<void()> cb);
    Tween& OnComplete(std::function<void()> cb);
    Tween& OnKill(std::function<void()> cb);

    void Pause();
    void Play();
    // Jumps to the end (firing OnComplete) and, when auto-kill is on, dies.
    void Complete();
    void Kill(bool complete = false);

    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    float Duration() const;  // one loop, without the delay
    float Elapsed() const;   // including the delay and finished loops

    bool operator==(const Tween& o) const { return _core.lock() == o._core.lock(); }

protected:
    friend class Tweens;
    friend class Sequence;
    explicit Tween(std::shared_ptr<TweenCore> core) : _core(core) {}
    std::weak_ptr<TweenCore> _core;
};

// A timeline of tweens, intervals and callbacks, played as one tween.
class Sequence : public Tween {
public:
    Sequence() = default;
    Sequence& Append(Tween t);
    Sequence& Join(Tween t);  // starts with the last appended one
    Sequence& Insert(float atTime, Tween t);
    Sequence& Prepend(Tween t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> cb);
    Sequence& InsertCallback(float atTime, std::function<void()> cb);

private:
    friend class Tweens;
    explicit Sequence(std::shared_ptr<TweenCore> core) : Tween(std::move(core)) {}
    std::shared_ptr<SequenceCore> Core() const;
};

// Creation and control of tweens. Tweens advance once per frame after the routines; a new tween
// first moves on the frame after it was made. The default ease is OutQuad.
class Tweens {
public:
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    static Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration);
    static Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
    static Sequence NewSequence();
    // A tween that only waits; with OnComplete it is a delayed call.
    static Tween Interval(float duration);

    // Kills the tweens whose target is `target` (a node also counts for the tweens of its
    // components). Returns how many died.
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int ActiveCount();
    static bool IsTweening(const Object* target);

    static constexpr Ease kDefaultEase = Ease::OutQuad;

    // Internal: used by the shortcuts and the manager.
    static Tween Register(std::shared_ptr<TweenCore> core);
};

// The running tweens of one runtime; the frame loop calls Update once per frame.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    static TweenManager& Current();

    void Add(std::shared_ptr<TweenCore> tween);
    void Update(double scaledDelta, double unscaledDelta);
    int Kill(const Object* target, bool complete);
    int KillAll(bool complete);
    int ActiveCount() const;
    bool IsTweening(const Object* target) const;
    void Reserve(size_t n) { _tweens.reserve(n); }

private:
    void Compact();
    std::vector<std::shared_ptr<TweenCore>> _tweens;
    int _updating = 0;
    bool _dirty = false;
    TweenManager* _previous = nullptr;
};

}  // namespace Engine
