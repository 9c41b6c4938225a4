/*
 * Runs coroutines across frames by keeping one RoutineState per started routine. Start adopts the
 * coroutine's frame and runs its first step; each awaitable then records in the state what the
 * routine waits for, and Tick resumes those whose wait is over. An awaited routine becomes a child
 * with its own entry, and its end hands control straight back to the waiting parent. Stopping a
 * routine or losing its host only marks it finished; Compact destroys the frame later, outside a
 * Tick pass.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Engine {

enum class RoutineWait { Running, Frame, Scaled, Realtime, Until, Child, Done };

// Bookkeeping for one started routine, owned by the scheduler's list and by a waiting parent; the
// promise and a child's `parent` point to it without owning it.
struct RoutineState {
    Routine::Handle handle;
    RoutineScheduler* owner = nullptr;
    Ref<Node> host;
    bool hasHost = false;
    RoutineWait wait = RoutineWait::Running;
    int64_t frame = 0;  // earliest frame to resume on
    double until = 0;
    std::function<bool()> condition;
    RoutineState* parent = nullptr;
    std::shared_ptr<RoutineState> child;
    bool stopped = false;
    bool startingChild = false;

    // `hasHost` tells a routine started without a node from one whose node has died, since `host`
    // reads null in both cases.
    bool HostGone() const { return hasHost && host.Expired(); }
    bool Finished() const { return stopped || wait == RoutineWait::Done || HostGone(); }
    // Marks this routine and the chain of children below it, not its parent. No frame is freed
    // here, so a routine may stop itself and run on to its next suspension.
    void Stop() {
        for (RoutineState* s = this; s; s = s->child.get()) s->stopped = true;
    }
};

namespace {
RoutineScheduler* g_current = nullptr;
// Scaled and real times are sums of frame deltas; the tolerance keeps 0.3 s from becoming 19 frames.
constexpr double kTimeEpsilon = 1e-7;

RoutineState* StateOf(Routine::Handle h) { return h.promise().state; }
}  // namespace

// ---- Routine

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        other._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();  // never started
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrown to learn its type and message; swallowing it lets the coroutine reach its final
        // suspend, so a waiting parent continues as if the child had returned.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string where = state && state->host ? " on \"" + state->host->Path() + "\"" : std::string{};
    Log::Error("Routine" + where + " ended by an exception: " + what);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    RoutineState* s = StateOf(h);
    if (!s) return std::noop_coroutine();
    s->wait = RoutineWait::Done;
    RoutineState* parent = s->parent;
    // A parent waiting on this child continues at once, unless it is still starting the child
    // (then its own await_suspend sees the child done and carries on).
    if (parent && parent->wait == RoutineWait::Child && !parent->startingChild && !parent->Finished()) {
        parent->wait = RoutineWait::Running;
        return parent->handle;
    }
    return std::noop_coroutine();
}

// Returning false resumes the parent at once. If the child ends in its first step, `startingChild`
// keeps FinalAwaiter from resuming the parent, which is still inside this call, and false is
// returned; if the child suspends, true leaves the parent waiting until FinalAwaiter or Tick
// resumes it.
bool Routine::ChildAwaiter::await_suspend(Handle parentHandle) {
    RoutineState* parent = StateOf(parentHandle);
    auto childState = parent->owner->Adopt(child, parent->host.Get(), parent->hasHost, parent);
    child = {};
    parent->child = childState;
    parent->wait = RoutineWait::Child;
    parent->startingChild = true;
    childState->handle.resume();
    parent->startingChild = false;
    if (childState->wait == RoutineWait::Done && !parent->Finished()) {
        parent->wait = RoutineWait::Running;
        return false;
    }
    return true;
}

// ---- awaitables

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineState* s = StateOf(h);
    s->wait = RoutineWait::Frame;
    s->frame = Time::FrameCount() + 1;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineState* s = StateOf(h);
    s->wait = RoutineWait::Scaled;
    // At least one frame passes even when `seconds` is 0. Called on frame 10 at scaled time 2.0
    // with 0.5, this stores frame 11 and until 2.5, and both must be reached.
    s->frame = Time::FrameCount() + 1;
    s->until = Time::ScaledTime() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineState* s = StateOf(h);
    s->wait = RoutineWait::Realtime;
    s->frame = Time::FrameCount() + 1;
    s->until = Time::RealtimeSinceStartup() + seconds;
}

void WaitUntil::Awaiter::await_suspend(Routine::Handle h) {
    RoutineState* s = StateOf(h);
    s->wait = RoutineWait::Until;
    s->frame = Time::FrameCount() + 1;
    s->condition = self->condition;  // a copy: the named awaitable may be awaited again
}

// ---- handle

bool RoutineHandle::IsRunning() const {
    auto s = _state.lock();
    return s && !s->Finished();
}

void RoutineHandle::Stop() {
    if (auto s = _state.lock()) s->Stop();
}

// ---- scheduler

RoutineScheduler::RoutineScheduler() {
    _previous = g_current;
    g_current = this;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : _states) {
        s->stopped = true;
        if (s->handle) s->handle.destroy();
        s->handle = {};
    }
    _states.clear();
    if (g_current == this) g_current = _previous;
}

RoutineScheduler& RoutineScheduler::Current() {
    if (!g_current) {
        // The constructor makes this instance current, so later calls find it through `g_current`.
        static RoutineScheduler* fallback = new RoutineScheduler();
        return *fallback;
    }
    return *g_current;
}

std::shared_ptr<RoutineState> RoutineScheduler::Adopt(Routine::Handle h, const Node* host, bool hasHost,
                                                      RoutineState* parent) {
    auto state = std::make_shared<RoutineState>();
    state->handle = h;
    state->owner = this;
    state->host = Ref<Node>(const_cast<Node*>(host));
    state->hasHost = hasHost;
    state->parent = parent;
    // The awaitables reach the state through this pointer, so it must be set before the first
    // resume.
    h.promise().state = state.get();
    _states.push_back(state);
    return state;
}

RoutineHandle RoutineScheduler::Start(Node* host, Routine routine) {
    if (!routine.Valid()) return {};
    // Release gives up the frame; otherwise the parameter's destructor would destroy it too.
    auto state = Adopt(routine.Release(), host, host != nullptr, nullptr);
    state->handle.resume();  // the first step runs now
    if (state->Finished()) _dirty = true;
    if (_ticking == 0 && _dirty) Compact();
    return RoutineHandle(state);
}

void RoutineScheduler::StopAll(const Node* host) {
    // A null `host` matches routines whose node has died, not those started without one.
    for (auto& s : _states)
        if (s->hasHost && s->host.Get() == host) s->Stop();
    _dirty = true;
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (const auto& s : _states)
        if (!s->Finished()) ++n;
    return n;
}

void RoutineScheduler::Tick() {
    ++_ticking;
    const int64_t frame = Time::FrameCount();
    const double scaled = Time::ScaledTime();
    const double real = Time::RealtimeSinceStartup();
    const size_t count = _states.size();  // routines started during the pass wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        // The index and this raw pointer stay valid when a resumed routine starts others and
        // `_states` reallocates, because entries are not erased while `_ticking` is above 0.
        RoutineState* s = _states[i].get();
        if (s->Finished()) {
            if (s->HostGone()) s->Stop();
            _dirty = true;
            continue;
        }
        bool ready = false;
        switch (s->wait) {
            case RoutineWait::Frame: ready = frame >= s->frame; break;
            case RoutineWait::Scaled: ready = frame >= s->frame && scaled + kTimeEpsilon >= s->until; break;
            case RoutineWait::Realtime: ready = frame >= s->frame && real + kTimeEpsilon >= s->until; break;
            case RoutineWait::Until: ready = frame >= s->frame && (!s->condition || s->condition()); break;
            // Catches a child that was stopped and so never reached FinalAwaiter.
            case RoutineWait::Child: ready = !s->child || s->child->Finished(); break;
            case RoutineWait::Running:
            case RoutineWait::Done: break;
        }
        if (!ready) continue;
        // Reset before resuming, because the routine's next await fills these same fields.
        s->wait = RoutineWait::Running;
        s->condition = nullptr;
        s->child.reset();
        s->handle.resume();
        if (s->Finished()) _dirty = true;
    }
    --_ticking;
    if (_dirty && _ticking == 0) Compact();
}

void RoutineScheduler::Compact() {
    _dirty = false;
    // A routine still executing (its own step stopped it) is freed on a later pass.
    std::erase_if(_states, [](const std::shared_ptr<RoutineState>& s) {
        if (!s->Finished() || s->wait == RoutineWait::Running) return false;
        if (s->handle) s->handle.destroy();
        s->handle = {};
        s->child.reset();
        return true;
    });
}

// ---- free functions

RoutineHandle StartRoutine(Node* host, Routine routine) { return RoutineScheduler::Current().Start(host, std::move(routine)); }

void StopRoutine(RoutineHandle& handle) {
    handle.Stop();
    handle = {};
}

void StopAllRoutines(const Node* host) { RoutineScheduler::Current().StopAll(host); }

namespace {
// `callback` is taken by value so that it lives in the coroutine frame; it is dropped uncalled if
// the routine is stopped or its host dies first.
Routine DelayRoutine(double seconds, std::function<void()> callback) {
    if (seconds > 0)
        co_await WaitForSeconds(seconds);
    else
        co_await NextFrame();
    if (callback) callback();
}
}  // namespace

RoutineHandle Delay(Node* host, double seconds, std::function<void()> callback) {
    return StartRoutine(host, DelayRoutine(seconds, std::move(callback)));
}

}  // namespace Engine
