#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
Runtime* g_current = nullptr;
// Guards g_current against posts from other threads while a runtime comes or goes.
std::mutex& CurrentMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

Runtime::Runtime() {
    Time::Reset();
    std::lock_guard lock(CurrentMutex());
    _previous = g_current;
    g_current = this;
}

Runtime::~Runtime() {
    // The nodes go first, while this runtime is still current and its hooks, routines and
    // tweens still exist: their components may remove hooks, stop routines or kill tweens.
    _scene.DestroyAll();
    std::lock_guard lock(CurrentMutex());
    if (g_current == this) g_current = _previous;
}

bool Runtime::PostToCurrent(std::function<void()> task) {
    std::lock_guard lock(CurrentMutex());
    if (!g_current) return false;
    g_current->Post(std::move(task));
    return true;
}

Runtime* Runtime::Current() { return g_current; }

void Runtime::Frame(double unscaledDelta) {
    const int steps = Time::BeginFrame(unscaledDelta);
    Clock::Advance(Time::UnscaledDeltaTime());

    RunPosted();
    RunHooks(FramePhase::Input);
    for (int i = 0; i < steps; ++i) {
        RunHooks(FramePhase::FixedStep);
        Time::EndFixedStep();
    }
    _scene.RunStarts();
    _scene.RunUpdates();
    RunHooks(FramePhase::Update);
    _routines.Tick();
    _tweens.Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
    _scene.RunLateUpdates();
    RunHooks(FramePhase::LateUpdate);
    RunHooks(FramePhase::Render);
    _scene.FlushDestroyed();
    // The settings changed during the frame go to disk in one write.
    Settings::SavePendingInstance();
}

void Runtime::RunFrames(int count, double delta) {
    for (int i = 0; i < count && !_quit; ++i) Frame(delta);
}

void Runtime::RunFor(double seconds, double delta) {
    const double end = Time::UnscaledTime() + seconds - 1e-9;
    while (Time::UnscaledTime() < end && !_quit) Frame(delta);
}

int Runtime::AddHook(FramePhase phase, Hook hook) {
    const int id = _nextHookId++;
    _hooks.push_back(std::make_unique<HookEntry>(HookEntry{id, phase, std::move(hook)}));
    return id;
}

void Runtime::RemoveHook(int id) {
    for (auto& h : _hooks)
        if (h->id == id) {
            h->removed = true;  // freed after the running hooks, never while one runs
            _hooksDirty = true;
        }
    if (_runningHooks == 0 && _hooksDirty) {
        std::erase_if(_hooks, [](const auto& h) { return h->removed; });
        _hooksDirty = false;
    }
}

void Runtime::RunHooks(FramePhase phase) {
    ++_runningHooks;
    const size_t count = _hooks.size();
    for (size_t i = 0; i < count; ++i) {
        HookEntry& h = *_hooks[i];
        if (h.phase == phase && !h.removed && h.fn) h.fn();
    }
    if (--_runningHooks == 0 && _hooksDirty) {
        std::erase_if(_hooks, [](const auto& h) { return h->removed; });
        _hooksDirty = false;
    }
}

void Runtime::Post(std::function<void()> task) {
    std::lock_guard lock(_postMutex);
    _posted.push_back(std::move(task));
}

void Runtime::RunPosted() {
    {
        std::lock_guard lock(_postMutex);
        if (_posted.empty()) return;
        _running.swap(_posted);
    }
    for (auto& task : _running)
        if (task) task();
    _running.clear();
}

void Runtime::RequestQuit(int exitCode) {
    _quit = true;
    _exitCode = exitCode;
}

}  // namespace Engine
