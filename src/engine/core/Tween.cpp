/*
 * Steps animated values through time and plays timelines built from them. The manager's list or a
 * sequence owns a tween's core, while handles hold weak references and do nothing once the core is
 * gone. Each frame Update ticks the listed cores: Tick turns the delta into an elapsed time,
 * GotoElapsed turns that into a loop and a position, and Evaluate shows it. A sequence's Evaluate
 * moves its nested tweens through GotoElapsed itself, so they leave the manager's list. Killed
 * tweens are flagged during a pass and erased after it, which keeps the list's indices valid.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/TweenCore.h"

namespace Engine {
namespace {
TweenManager* g_current = nullptr;
// Frame deltas add up with rounding; a tween this close to its end has ended.
constexpr double kEndEpsilon = 1e-6;
}  // namespace

// ---- TweenCore

void TweenCore::SetTarget(Object* object) {
    target = Ref<Object>(object);
    targetPtr = object;
    targetNode = nullptr;
    // The node is kept beside the component, so that a kill by node also finds tweens that target
    // its components.
    if (auto* component = dynamic_cast<Component*>(object)) targetNode = component->GetNode();
}

void TweenCore::GotoElapsed(double e) {
    if (e < 0) e = 0;
    elapsed = e;
    if (e < delay) {
        // Moving back before the delay (a sequence rewinding) shows the start again.
        if (started) Evaluate(0, false);
        return;
    }
    if (!started) {
        started = true;
        // The start value is captured before onStart, so the callback cannot change where the
        // tween starts from.
        Begin();
        if (onStart) onStart();
    }
    const double local = e - delay;
    int loop = 0;
    double position = 0;
    if (duration <= 0) {
        loop = loops < 0 ? 0 : loops - 1;
        // Position 0 still shows the end of a value tween, because Progress returns 1 when there
        // is no duration.
        position = 0;
    } else if (loops >= 0 && local >= duration * loops - kEndEpsilon) {
        // The end belongs to the last loop. With duration 2 and 3 loops, dividing local 6 would
        // give loop 3 at position 0, the start value; this gives loop 2 at position 2.
        loop = loops - 1;
        position = duration;
    } else {
        // Duration 2 and local 2.5 give loop 1 at position 0.5; Yoyo runs odd loops backwards and
        // shows 1.5 instead.
        loop = static_cast<int>(std::floor(local / duration));
        position = local - loop * duration;
    }
    if (loop < 0) loop = 0;
    const bool restarted = loop != lastLoop && loopType == LoopType::Restart;
    // Fires once for each boundary passed, so a jump from loop 0 to loop 2 fires twice. The end of
    // the last loop is not among them, since loop stops at loops - 1; Tick reports that one.
    if (loop > lastLoop && onStepComplete)
        for (int i = lastLoop; i < loop; ++i) onStepComplete();
    lastLoop = loop;
    const bool reversed = loopType == LoopType::Yoyo && (loop % 2) == 1;
    Evaluate(reversed ? duration - position : position, restarted);
}

bool TweenCore::Tick(double delta) {
    if (killed || completed || paused) return false;
    const double full = FullDuration();
    double next = elapsed + delta;
    // An endless tween has an infinite full duration, so it does not end here. A finite one is set
    // to its exact end, however far the last frame overshoots.
    const bool ends = next >= full - kEndEpsilon;
    if (ends) next = full;
    GotoElapsed(next);
    if (killed) return false;  // a callback killed it
    if (started && onUpdate) onUpdate();
    if (!ends || killed) return false;
    // Set before the callbacks, so a Complete call made inside them returns at once.
    completed = true;
    if (loops >= 0 && onStepComplete && duration > 0) onStepComplete();
    if (onComplete) onComplete();
    return true;
}

void TweenCore::CompleteNow() {
    if (killed || completed) return;
    // An endless tween has no finite end to jump to, so the next loop boundary is used: delay 0.5,
    // duration 2 and lastLoop 1 give 4.5.
    const double end = loops < 0 ? delay + duration * (lastLoop + 1) : FullDuration();
    GotoElapsed(end);
    if (started && onUpdate) onUpdate();
    completed = true;
    if (onComplete) onComplete();
}

void TweenCore::KillNow(bool complete) {
    if (killed) return;
    // Completion must come before the killed flag, which would make CompleteNow return without
    // doing anything.
    if (complete) CompleteNow();
    killed = true;
    if (onKill) onKill();
}

// ---- SequenceCore

void SequenceCore::Add(double start, std::shared_ptr<TweenCore> tween) {
    // The loop count is changed before FullDuration is read below; an endless tween would make the
    // sequence's duration infinite.
    if (tween->loops < 0) {
        Log::Warning("Sequence: a nested tween cannot loop for ever; it plays once");
        tween->loops = 1;
    }
    tween->inSequence = true;
    // Grows the sequence just when the new tween ends beyond it: duration 2 and a 3 second tween
    // at 1 give 4. Delay and loops count towards the tween's length.
    duration = std::max(duration, start + tween->FullDuration());
    _items.push_back({std::move(tween), start});
}

void SequenceCore::AddCallback(double time, std::function<void()> fn) {
    duration = std::max(duration, time);
    _callbacks.push_back({time, std::move(fn)});
}

// Moves the whole timeline later to make room at the front. lastAppendStart moves too, so Join
// still lines up with the same tween.
void SequenceCore::Shift(double seconds) {
    for (auto& item : _items) item.start += seconds;
    for (auto& cb : _callbacks) cb.time += seconds;
    duration += seconds;
    lastAppendStart += seconds;
}

// Does for a nested tween what Tick does for a listed one, but from a given time on the tween's
// own clock instead of a delta. Times outside the tween are clamped, so it lands exactly on its
// start or end.
void SequenceCore::Drive(Item& item, double localElapsed) {
    TweenCore& t = *item.tween;
    if (t.killed) return;
    if (t.TargetGone()) {
        t.killed = true;
        return;
    }
    const double full = t.FullDuration();
    if (localElapsed < 0) localElapsed = 0;
    if (localElapsed > full) localElapsed = full;
    // A tween that has played to its end shows nothing new there; showing its end again would
    // undo what a callback at that moment did.
    if (t.completed && localElapsed >= full - kEndEpsilon) return;
    t.GotoElapsed(localElapsed);
    if (t.started && t.onUpdate) t.onUpdate();
    const bool atEnd = localElapsed >= full - kEndEpsilon;
    if (atEnd && !t.completed) {
        t.completed = true;
        if (t.onComplete) t.onComplete();
    } else if (!atEnd) {
        // Moving back from the end clears the flag, so the tween plays and fires onComplete again
        // when the sequence loops.
        t.completed = false;
    }
}

void SequenceCore::DriveSpan(double from, double to, bool startingAtTo) {
    for (size_t i = 0; i < _items.size(); ++i) {
        Item& item = _items[i];
        const double end = item.start + item.tween->FullDuration();
        // An item that ends inside the span is still driven, and Drive clamps it to its end;
        // otherwise a long frame could leave it short of its end value.
        if (end < from || item.start > to || (!startingAtTo && item.start >= to)) continue;
        Drive(item, to - item.start);
    }
}

// Moves the timeline from _position to p. Going from 0 to 3 with callbacks at 1 and 2 drives the
// items up to 1, fires the first callback, drives up to 2, fires the second, then drives up to 3.
// Callbacks fire on forward moves only.
void SequenceCore::MoveTo(double p) {
    const double prev = _position;
    if (p >= prev) {
        // In time order, however far one frame moves: each callback finds the items before it
        // at its moment and the items that start at or after it not yet begun, as it would with
        // small steps. (A callback that sets what the next tween moves from must come first.)
        std::vector<size_t> due;
        for (size_t i = 0; i < _callbacks.size(); ++i)
            if (_callbacks[i].time > prev && _callbacks[i].time <= p) due.push_back(i);
        // The stable sort keeps callbacks that share a time in the order they were added.
        std::stable_sort(due.begin(), due.end(), [this](size_t a, size_t b) { return _callbacks[a].time < _callbacks[b].time; });
        double from = prev;
        for (size_t i : due) {
            const double at = _callbacks[i].time;
            DriveSpan(from, at, false);
            if (_callbacks[i].fn) _callbacks[i].fn();
            if (killed) {  // the callback ended the sequence
                _position = p;
                return;
            }
            from = at;
        }
        DriveSpan(from, p, true);
    } else {
        // Backwards, the items go in reverse order, so where several write the same value the
        // earliest added one has the last word.
        for (size_t i = _items.size(); i-- > 0;) {
            Item& item = _items[i];
            const double end = item.start + item.tween->FullDuration();
            if (item.start <= prev && end >= p) Drive(item, p - item.start);
        }
    }
    _position = p;
}

void SequenceCore::Evaluate(double position, bool restarted) {
    if (restarted) {
        // Rewinds the items to their start first, then puts the position before 0 so that
        // callbacks at time 0 fire again in the new loop.
        MoveTo(0);
        _position = -1;
    }
    MoveTo(position);
}

// ---- Tween handle

#define TWEEN_CORE(...)              \
    auto core = _core.lock();        \
    if (!core) return __VA_ARGS__;

// TWEEN_CORE locks the weak reference for the length of the call, so the core cannot be freed
// midway. The curve is cleared because Eased prefers a curve to the ease.
Tween& Tween::SetEase(Ease ease) {
    TWEEN_CORE(*this)
    core->ease = ease;
    core->curve.reset();
    return *this;
}
Tween& Tween::SetEase(AnimationCurve curve) {
    TWEEN_CORE(*this)
    core->curve = std::move(curve);
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    TWEEN_CORE(*this)
    core->delay = seconds > 0 ? seconds : 0;
    return *this;
}
// Zero loops are taken as one, since the last loop's index is computed as loops - 1.
Tween& Tween::SetLoops(int loops, LoopType type) {
    TWEEN_CORE(*this)
    core->loops = loops == 0 ? 1 : loops;
    core->loopType = type;
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    TWEEN_CORE(*this)
    core->relative = relative;
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    TWEEN_CORE(*this)
    core->unscaled = unscaledTime;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    TWEEN_CORE(*this)
    core->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetTarget(Object* target) {
    TWEEN_CORE(*this)
    core->SetTarget(target);
    return *this;
}
Tween& Tween::OnStart(std::function<void()> cb) {
    TWEEN_CORE(*this)
    core->onStart = std::move(cb);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> cb) {
    TWEEN_CORE(*this)
    core->onUpdate = std::move(cb);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> cb) {
    TWEEN_CORE(*this)
    core->onStepComplete = std::move(cb);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> cb) {
    TWEEN_CORE(*this)
    core->onComplete = std::move(cb);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> cb) {
    TWEEN_CORE(*this)
    core->onKill = std::move(cb);
    return *this;
}

void Tween::Pause() {
    TWEEN_CORE()
    core->paused = true;
}
void Tween::Play() {
    TWEEN_CORE()
    core->paused = false;
}
void Tween::Complete() {
    TWEEN_CORE()
    core->CompleteNow();
    // A nested tween is not killed here, because its sequence may still rewind and replay it.
    if (core->autoKill && !core->inSequence) core->KillNow(false);
}
void Tween::Kill(bool complete) {
    TWEEN_CORE()
    if (core->inSequence) return;  // nested tweens live and die with their sequence
    core->KillNow(complete);
}

bool Tween::IsActive() const {
    auto core = _core.lock();
    return core && !core->killed;
}
bool Tween::IsPlaying() const {
    auto core = _core.lock();
    return core && !core->killed && !core->paused && !core->completed;
}
bool Tween::IsComplete() const {
    auto core = _core.lock();
    return core && core->completed;
}
float Tween::Duration() const {
    auto core = _core.lock();
    return core ? static_cast<float>(core->duration) : 0.0f;
}
float Tween::Elapsed() const {
    auto core = _core.lock();
    return core ? static_cast<float>(core->elapsed) : 0.0f;
}

// ---- Sequence handle

std::shared_ptr<SequenceCore> Sequence::Core() const { return std::static_pointer_cast<SequenceCore>(_core.lock()); }


namespace {
// A tween joins a sequence once, before the sequence plays.
std::shared_ptr<TweenCore> Joinable(const std::weak_ptr<TweenCore>& weak, const SequenceCore* seq) {
    auto core = weak.lock();
    if (!core || core->killed) return nullptr;
    if (core->inSequence) {
        Log::Warning("Sequence: a tween can be in one sequence only; ignored");
        return nullptr;
    }
    // A sequence inside itself would own itself and drive itself without end.
    if (core.get() == seq) return nullptr;
    if (seq->started) Log::Warning("Sequence: changed after it started playing");
    return core;
}
}  // namespace

// Places the tween at the current end of the timeline. After a 1 second tween, the next one starts
// at 1, and a following Join starts at 1 as well.
Sequence& Sequence::Append(Tween t) {
    auto seq = Core();
    if (!seq) return *this;
    if (auto core = Joinable(t._core, seq.get())) {
        const double at = seq->duration;
        seq->lastAppendStart = at;
        seq->Add(at, std::move(core));
    }
    return *this;
}

Sequence& Sequence::Join(Tween t) {
    auto seq = Core();
    if (!seq) return *this;
    if (auto core = Joinable(t._core, seq.get())) seq->Add(seq->lastAppendStart, std::move(core));
    return *this;
}

// lastAppendStart is left alone, so a later Join still follows the last appended tween, while a
// later Append goes after this one if it extended the sequence.
Sequence& Sequence::Insert(float atTime, Tween t) {
    auto seq = Core();
    if (!seq) return *this;
    if (auto core = Joinable(t._core, seq.get())) seq->Add(atTime > 0 ? atTime : 0, std::move(core));
    return *this;
}

Sequence& Sequence::Prepend(Tween t) {
    auto seq = Core();
    if (!seq) return *this;
    if (auto core = Joinable(t._core, seq.get())) {
        // The length is taken first because the rest must move by that much before the tween goes
        // in at 0. Prepending 1 second to a 2 second sequence moves its items by 1 and makes it
        // last 3.
        const double length = core->FullDuration();
        seq->Shift(length);
        seq->Add(0, std::move(core));
        seq->lastAppendStart = 0;
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // A gap needs no item: a longer duration is enough to push the next Append back.
    if (auto seq = Core(); seq && seconds > 0) seq->duration += seconds;
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto seq = Core(); seq && seconds > 0) seq->Shift(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> cb) {
    // The current end is the callback's time, so tweens that finish there show their end value
    // before it runs.
    if (auto seq = Core()) seq->AddCallback(seq->duration, std::move(cb));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> cb) {
    if (auto seq = Core()) seq->AddCallback(atTime > 0 ? atTime : 0, std::move(cb));
    return *this;
}

// ---- Tweens

namespace {
// The getter is not called here but in Begin, once the delay has passed, so the tween starts from
// the value of that moment.
template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    auto core = std::make_shared<ValueTween<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->endValue = end;
    core->duration = duration > 0 ? duration : 0;
    return Tweens::Register(core);
}

struct IntervalCore : TweenCore {
    void Evaluate(double, bool) override {}
};
}  // namespace

Tween Tweens::Register(std::shared_ptr<TweenCore> core) {
    // Update compares this with the current frame to hold a new tween still for the frame it was
    // made in.
    core->createdFrame = Time::FrameCount();
    TweenManager::Current().Add(core);
    return Tween(std::move(core));
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    return MakeValueTween<float>(std::move(getter), std::move(setter), end, duration);
}
Tween Tweens::To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration) {
    return MakeValueTween<Vec2>(std::move(getter), std::move(setter), end, duration);
}
Tween Tweens::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration) {
    return MakeValueTween<Vec3>(std::move(getter), std::move(setter), end, duration);
}
Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    return MakeValueTween<Color>(std::move(getter), std::move(setter), end, duration);
}

Sequence Tweens::NewSequence() {
    auto core = std::make_shared<SequenceCore>();
    Register(core);
    return Sequence(core);
}

Tween Tweens::Interval(float duration) {
    auto core = std::make_shared<IntervalCore>();
    core->duration = duration > 0 ? duration : 0;
    return Register(core);
}

int Tweens::Kill(const Object* target, bool complete) { return TweenManager::Current().Kill(target, complete); }
int Tweens::KillAll(bool complete) { return TweenManager::Current().KillAll(complete); }
int Tweens::ActiveCount() { return TweenManager::Current().ActiveCount(); }
bool Tweens::IsTweening(const Object* target) { return TweenManager::Current().IsTweening(target); }

// ---- TweenManager

TweenManager::TweenManager() {
    _previous = g_current;
    g_current = this;
}

TweenManager::~TweenManager() {
    if (g_current == this) g_current = _previous;
}

TweenManager& TweenManager::Current() {
    if (!g_current) {
        // The constructor also sets g_current, so later calls find this manager there. It is not
        // deleted, and a manager made later returns to it when destroyed.
        static TweenManager* fallback = new TweenManager();
        return *fallback;
    }
    return *g_current;
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween) { _tweens.push_back(std::move(tween)); }

void TweenManager::Update(double scaledDelta, double unscaledDelta) {
    // While this is above zero, kills made by callbacks set _dirty but do not compact, so indices
    // and the raw pointers below stay valid.
    ++_updating;
    const int64_t frame = Time::FrameCount();
    const size_t count = _tweens.size();  // tweens made during the pass move from the next frame
    for (size_t i = 0; i < count; ++i) {
        TweenCore* t = _tweens[i].get();
        if (t->killed || t->inSequence) {
            _dirty = true;
            continue;
        }
        if (t->TargetGone()) {
            t->killed = true;  // its target is gone: no callbacks, they would touch it
            _dirty = true;
            continue;
        }
        if (t->paused || t->completed) continue;
        // A zero delta still ticks the tween: without a delay it captures its start value in this
        // frame, and with no duration either it completes at once.
        const double delta = t->createdFrame == frame ? 0.0 : (t->unscaled ? unscaledDelta : scaledDelta);
        if (t->Tick(delta) && t->autoKill) t->KillNow(false);
        if (t->killed) _dirty = true;
    }
    --_updating;
    if (_dirty && _updating == 0) Compact();
}

void TweenManager::Compact() {
    _dirty = false;
    // Nested tweens are dropped as well; their sequence's item keeps them alive.
    std::erase_if(_tweens, [](const std::shared_ptr<TweenCore>& t) { return t->killed || t->inSequence; });
}

namespace {
bool Targets(const TweenCore& t, const Object* target) {
    // A null target matches nothing; otherwise it would match each tween that has no target.
    return target && (t.targetPtr == target || t.targetNode == target);
}
}  // namespace

// Nested tweens are skipped, so a sequence is found only through a target set on the sequence
// itself.
int TweenManager::Kill(const Object* target, bool complete) {
    int killed = 0;
    const size_t count = _tweens.size();
    // The count leaves out tweens added by callbacks. The size is checked too, because a callback
    // that kills tweens outside a pass can compact the list and shorten it.
    for (size_t i = 0; i < count && i < _tweens.size(); ++i) {
        if (const TweenCore& seen = *_tweens[i]; seen.killed || seen.inSequence || !Targets(seen, target)) continue;
        auto t = _tweens[i];  // held: a kill callback may add tweens
        // Completing writes the end value to the target, so it is left out when the target is
        // gone.
        t->KillNow(complete && !t->TargetGone());
        ++killed;
    }
    if (killed) {
        _dirty = true;
        if (_updating == 0) Compact();
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count && i < _tweens.size(); ++i) {
        auto t = _tweens[i];
        if (t->killed || t->inSequence) continue;
        t->KillNow(complete && !t->TargetGone());
        ++killed;
    }
    _dirty = true;
    if (_updating == 0) Compact();
    return killed;
}

// Completed tweens that are kept for replay count here, while IsTweening leaves them out.
int TweenManager::ActiveCount() const {
    int n = 0;
    for (const auto& t : _tweens)
        if (!t->killed && !t->inSequence && !t->TargetGone()) ++n;
    return n;
}

bool TweenManager::IsTweening(const Object* target) const {
    for (const auto& t : _tweens)
        if (!t->killed && !t->inSequence && !t->completed && Targets(*t, target)) return true;
    return false;
}

#undef TWEEN_CORE

}  // namespace Engine
