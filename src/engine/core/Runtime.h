#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"

namespace Engine {

// Where a subsystem plugs into the frame.
enum class FramePhase {
    Input,       // poll SDL events or the scripted source into touches
    FixedStep,   // once per fixed step (physics), contacts dispatched after each
    Update,      // managers, after the components' Update
    LateUpdate,  // animation sampling, after the components' LateUpdate
    Render,      // GL or null renderer
};

// One runtime: a scene, its routines and tweens, and the frame loop that drives them.
// Constructing one makes it current and resets game time; tests make one each.
//
// A frame, in order: main-thread queue; input; fixed steps; starts and updates; routines, then
// tweens; late updates; render; destruction of what was marked; the settings write asked for.
class Runtime {
public:
    using Hook = std::function<void()>;

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();

    Scene& GetScene() { return _scene; }
    RoutineScheduler& Routines() { return _routines; }
    TweenManager& Tweens() { return _tweens; }

    // Runs one frame that lasted `unscaledDelta` real seconds.
    void Frame(double unscaledDelta);
    // Runs `count` frames of `delta` seconds each (tests, headless runs).
    void RunFrames(int count, double delta = 1.0 / 60.0);
    // Runs frames of `delta` until `seconds` of unscaled time have passed.
    void RunFor(double seconds, double delta = 1.0 / 60.0);

    // Hooks run in the order added. Returns an id for RemoveHook.
    int AddHook(FramePhase phase, Hook hook);
    void RemoveHook(int id);

    // Any thread: runs `task` on the main thread at the start of the next frame.
    void Post(std::function<void()> task);
    // Any thread: Post on the current runtime; false (and the task dropped) when there is none.
    // A runtime going away waits for a post in progress, so this never reaches a dead one.
    static bool PostToCurrent(std::function<void()> task);

    void RequestQuit(int exitCode = 0);
    bool QuitRequested() const { return _quit; }
    int ExitCode() const { return _exitCode; }

private:
    struct HookEntry {
        int id;
        FramePhase phase;
        Hook fn;
        bool removed = false;
    };
    void RunHooks(FramePhase phase);
    void RunPosted();

    // Declared in this order so that teardown runs backwards: tweens and routines go before the
    // scene whose nodes they may touch, and the hooks outlast the scene, whose components may
    // remove their hooks while it is torn down.
    std::vector<std::unique_ptr<HookEntry>> _hooks;  // stable while a hook adds hooks
    int _nextHookId = 1;
    int _runningHooks = 0;
    bool _hooksDirty = false;

    std::mutex _postMutex;
    std::vector<std::function<void()>> _posted;
    std::vector<std::function<void()>> _running;

    Scene _scene;
    RoutineScheduler _routines;
    TweenManager _tweens;

    bool _quit = false;
    int _exitCode = 0;
    Runtime* _previous = nullptr;
};

}  // namespace Engine
