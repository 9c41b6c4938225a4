#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class Node;
struct RoutineState;

// A routine: a C++20 coroutine that runs on the main thread across frames.
//
//   Engine::Routine Blink(Node* n) {
//       for (;;) { n->SetActive(!n->ActiveSelf()); co_await Engine::WaitForSeconds(0.5); }
//   }
//   auto handle = Engine::StartRoutine(host, Blink(node));
//
// Calling the function only creates the routine; StartRoutine runs its first step at once and
// resumes it on later frames. It ends when it returns, when stopped by handle, or when its host
// node is destroyed. `co_await OtherRoutine()` runs another routine on the same host and continues
// when that one ends.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_handle); }
    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }

    // Awaiting a routine runs it as a child of the awaiting one.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

// Resume on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume on the first frame at or after `seconds` of scaled time (frozen while the time scale is 0).
struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume on the first frame at or after `seconds` of real time.
struct WaitForSecondsRealtime {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume on the first frame on which the condition holds (checked once per frame). Name it
// before awaiting it:
//
//   Engine::WaitUntil loaded([op] { return op->IsDone(); });
//   co_await loaded;
//
// `co_await WaitUntil([op] {...})` does not compile on purpose: GCC 12 destroys a capturing
// lambda written inside a co_await expression twice, which frees what it captured too early.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}

    struct Awaiter {
        WaitUntil* self;
        bool await_ready() const { return self->condition && self->condition(); }
        void await_suspend(Routine::Handle h);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() & { return Awaiter{this}; }
    void operator co_await() && = delete;
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop();
    bool operator==(const RoutineHandle& o) const { return _state.lock() == o._state.lock(); }

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : _state(std::move(s)) {}
    std::weak_ptr<RoutineState> _state;
};

// Runs the routines of one runtime. The frame loop calls Tick once per frame.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    static RoutineScheduler& Current();

    // `host` may be null for a routine that belongs to no node.
    RoutineHandle Start(Node* host, Routine routine);
    void StopAll(const Node* host);
    void Tick();
    size_t Count() const;

private:
    friend struct Routine::ChildAwaiter;
    std::shared_ptr<RoutineState> Adopt(Routine::Handle h, const Node* host, bool hasHost, RoutineState* parent);
    void Compact();

    std::vector<std::shared_ptr<RoutineState>> _states;
    int _ticking = 0;
    bool _dirty = false;
    RoutineScheduler* _previous = nullptr;
};

RoutineHandle StartRoutine(Node* host, Routine routine);
void StopRoutine(RoutineHandle& handle);
void StopAllRoutines(const Node* host);
// Calls `callback` after `seconds` of scaled time; 0 or less means on the next frame.
RoutineHandle Delay(Node* host, double seconds, std::function<void()> callback);

}  // namespace Engine
