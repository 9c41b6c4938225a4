#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/ScriptCommand.h"
#include "engine/core/Math.h"

namespace Engine {

class AutomationState;
class Runtime;
class ScriptStream;

// Runs a checked script against a runtime, frame by frame. Its commands run at the start of a
// frame (in the input phase), so each sees the scene as the previous frame left it; a command
// that spans time (wait, frames, until, drop, tap, tapboard, screenshot) lets frames run and resumes at
// a later frame's start — nothing blocks the loop. When the last command has run, or at
// `quit`, the runtime is asked to quit with code 0; a command that fails prints one line,
// "<prefix>script line N: <reason>", and asks to quit with code 2. Either way the
// application's own quit path runs afterwards.
class AutomationDriver {
public:
    struct Options {
        // JSON lines (dump, inspect) go here; std::cout when null.
        std::ostream* out = nullptr;
        // The failure line goes here; std::cerr when null.
        std::ostream* err = nullptr;
        std::string errorPrefix;  // e.g. "plumory: "
        // Wait at the end of each frame for the asset loader to finish what was asked of it,
        // so that loads complete on the same frame in every run (headless runs). Loads asked
        // for before the first frame are the caller's to wait for.
        bool waitForLoads = false;
        // Writes a picture of the frame just drawn; unset when there is nothing to read (headless).
        std::function<bool(const std::string& file, std::string* error)> screenshot;
        // Queues a press and release of a key in the window; unset when there is none (headless).
        std::function<bool(const std::string& key, std::string* error)> key;
        // How long a drop waits for a ball to be ready.
        double dropTimeoutSeconds = 10;
        // Where the commands come from once the given ones have run (an interactive run reads
        // them from standard input as they arrive). The frame waits for each line; the end of
        // the input ends the script, and a malformed line fails the run as a failing command
        // does. Unset: the given commands are the whole script.
        ScriptStream* stream = nullptr;
    };

    // `state` may be null: the driver then runs only what needs no game (waits, touches,
    // taps, inspect, dump of frame and time).
    AutomationDriver(Runtime& runtime, std::vector<ScriptCommand> commands, AutomationState* state, Options options);
    ~AutomationDriver();
    AutomationDriver(const AutomationDriver&) = delete;
    AutomationDriver& operator=(const AutomationDriver&) = delete;

    bool Finished() const { return _finished; }
    // 0 after the script ran to its end or `quit`, 2 after a failure.
    int ExitCode() const { return _exitCode; }
    const std::string& Failure() const { return _failure; }
    // Frames completed when the current command began, and the unscaled time then.
    int64_t Frame() const { return _endFrame; }
    double Time() const { return _endTime; }

private:
    void OnFrameStart();
    void OnFrameEnd();
    // Reads the stream's next command into the list; false at the end of the input or after
    // a malformed line (the run then fails).
    bool FetchCommand();
    // True when the current command is complete.
    bool Step(const ScriptCommand& cmd);
    bool StepDrop(const ScriptCommand& cmd);
    bool StepTapBoard(const ScriptCommand& cmd);
    bool PressBoardPoint(const ScriptCommand& cmd, const std::string& what, Vec2 point);
    void Dump();
    void Fail(const ScriptCommand& cmd, const std::string& reason);
    void Finish(int code);
    std::ostream& Out() const;

    Runtime& _runtime;
    std::vector<ScriptCommand> _commands;
    AutomationState* _state;
    Options _options;
    int _startHook = 0, _endHook = 0;

    size_t _next = 0;
    bool _finished = false;
    int _exitCode = 0;
    std::string _failure;

    // Where the frame loop stood at the end of the last frame.
    int64_t _endFrame = 0;
    double _endTime = 0;

    // The command in progress.
    bool _begun = false;
    int _phase = 0;
    int64_t _targetFrame = 0;
    double _startTime = 0, _targetTime = 0;
    std::optional<int> _waitingBall;
    bool _shotPending = false, _shotDone = false, _shotOk = false;
    std::string _shotError;

    size_t _soundsSeen = 0;
};

}  // namespace Engine
