#pragma once

// The inside of tweens, for the tween module and the shortcuts that make their own kinds.

#include <cstdint>
#include <limits>

#include "engine/core/Tween.h"

namespace Engine {

class TweenCore : public std::enable_shared_from_this<TweenCore> {
public:
    virtual ~TweenCore() = default;

    // settings
    double duration = 0;
    double delay = 0;
    int loops = 1;  // < 0: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = Tweens::kDefaultEase;
    std::optional<AnimationCurve> curve;
    bool relative = false;
    bool unscaled = false;
    bool autoKill = true;
    Ref<Object> target;
    const Object* targetPtr = nullptr;   // identity only, never dereferenced
    const Object* targetNode = nullptr;  // the node of a component target
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // state
    double elapsed = 0;
    int64_t createdFrame = 0;
    int lastLoop = 0;
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool paused = false;
    bool inSequence = false;

    double FullDuration() const {
        return loops < 0 ? std::numeric_limits<double>::infinity() : delay + duration * loops;
    }
    bool TargetGone() const { return targetPtr && target.Expired(); }
    void SetTarget(Object* object);

    // Moves to `elapsed` (delay included) and shows that moment. Fires OnStart and OnStepComplete.
    void GotoElapsed(double elapsedSeconds);
    // Advances by `delta`; returns true when it completed in this call (OnUpdate, OnComplete fired).
    bool Tick(double delta);
    void CompleteNow();
    void KillNow(bool complete);

protected:
    // Captures the start value (the first time the tween moves past its delay).
    virtual void Begin() {}
    // Shows position `position` seconds into one loop. `restarted`: a Restart loop began again.
    virtual void Evaluate(double position, bool restarted) = 0;
    float Eased(float t) const { return curve ? curve->Evaluate(t) : EaseValue(ease, t); }
    float Progress(double position) const { return duration > 0 ? static_cast<float>(position / duration) : 1.0f; }
};

template <class T>
class ValueTween : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T endValue{};

protected:
    void Begin() override {
        _start = getter ? getter() : T{};
        const T end = relative ? _start + endValue : endValue;
        _change = end - _start;
    }
    void Evaluate(double position, bool) override {
        if (setter) setter(_start + _change * Eased(Progress(position)));
    }
    T _start{};
    T _change{};
};

class SequenceCore : public TweenCore {
public:
    struct Item {
        std::shared_ptr<TweenCore> tween;
        double start;
    };
    struct Callback {
        double time;
        std::function<void()> fn;
    };

    SequenceCore() { ease = Ease::Linear; }
    void Add(double start, std::shared_ptr<TweenCore> tween);
    void AddCallback(double time, std::function<void()> fn);
    void Shift(double seconds);
    double lastAppendStart = 0;

protected:
    void Evaluate(double position, bool restarted) override;

private:
    void MoveTo(double p);
    // Drives the items that play between `from` and `to`; those that start exactly at `to` only
    // when `startingAtTo`.
    void DriveSpan(double from, double to, bool startingAtTo);
    void Drive(Item& item, double localElapsed);
    std::vector<Item> _items;
    std::vector<Callback> _callbacks;
    double _position = -1;  // before the start: callbacks at 0 still fire
};

}  // namespace Engine
