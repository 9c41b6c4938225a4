#include "engine/automation/AutomationDriver.h"

#include <cmath>
#include <exception>
#include <iostream>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/automation/AutomationState.h"
#include "engine/automation/NodeInspector.h"
#include "engine/automation/ScriptStream.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/debug/DebugOptionRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RaycastTarget.h"
#include "engine/input/UIRaycaster.h"

namespace Engine {
namespace {

using Kind = ScriptCommand::Kind;
constexpr double kTimeEpsilon = 1e-9;
// A touch fed at a frame's start reaches the game in the next frame, one phase per frame: down,
// then up a frame later; by the third frame start the game has seen both.
constexpr int kTouchSettleFrames = 3;
constexpr int kPointer = 0;

std::string Number(double v) {
    std::string text = std::to_string(v);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string Seconds(double s) { return Number(s) + " s"; }

// One line of JSON. Texts come from the game and the host and may hold bytes that are not
// UTF-8; they print as U+FFFD rather than stopping the run.
std::string JsonLine(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

AutomationDriver::AutomationDriver(Runtime& runtime, std::vector<ScriptCommand> commands, AutomationState* state,
                                   Options options)
    : _runtime(runtime), _commands(std::move(commands)), _state(state), _options(std::move(options)) {
    // The input system's hook comes first, so that every event fed at a frame's start reaches
    // the game in the next frame, the first one included.
    if (Runtime::Current() == &_runtime) InputSystem::Get();
    _startHook = _runtime.AddHook(FramePhase::Input, [this] { OnFrameStart(); });
    // Added after the renderer's hook, so a screenshot reads the frame just drawn.
    _endHook = _runtime.AddHook(FramePhase::Render, [this] { OnFrameEnd(); });
}

AutomationDriver::~AutomationDriver() {
    _runtime.RemoveHook(_startHook);
    _runtime.RemoveHook(_endHook);
}

std::ostream& AutomationDriver::Out() const { return _options.out ? *_options.out : std::cout; }

void AutomationDriver::OnFrameEnd() {
    // Whatever this frame asked the loader for is done and posted before the next frame starts,
    // so it completes at that frame's start however fast the worker is.
    if (_options.waitForLoads) Assets::Instance().WaitIdle();
    _endFrame = Time::FrameCount();
    _endTime = Time::UnscaledTime();
    if (_shotPending) {
        _shotPending = false;
        _shotDone = true;
        _shotOk = _options.screenshot && _options.screenshot(_commands[_next].text, &_shotError);
    }
}

void AutomationDriver::OnFrameStart() {
    if (_finished) return;
    while (!_finished && (_next < _commands.size() || FetchCommand())) {
        const ScriptCommand& cmd = _commands[_next];
        bool done = false;
        try {
            if (!_begun) {
                _begun = true;
                _phase = 0;
                _startTime = _endTime;
            }
            done = Step(cmd);
        } catch (const std::exception& e) {
            Fail(cmd, std::string("failed: ") + e.what());
            return;
        } catch (...) {
            Fail(cmd, "failed");
            return;
        }
        if (!done) return;  // resumes at a later frame's start
        _begun = false;
        ++_next;
    }
    // A script that ends without `quit` quits all the same.
    if (!_finished) Finish(0);
}

bool AutomationDriver::FetchCommand() {
    if (!_options.stream || _finished) return false;
    ScriptCommand cmd;
    int line = 0;
    std::string error;
    switch (_options.stream->Next(cmd, line, error)) {
        case ScriptStream::Status::Command:
            // The commands run so far are not needed again: a long run keeps only the current one.
            _commands.clear();
            _commands.push_back(std::move(cmd));
            _next = 0;
            return true;
        case ScriptStream::Status::Bad: {
            ScriptCommand bad;
            bad.line = line;
            Fail(bad, error);
            return false;
        }
        case ScriptStream::Status::End: break;
    }
    return false;
}

bool AutomationDriver::Step(const ScriptCommand& cmd) {
    std::string error;
    switch (cmd.kind) {
        case Kind::Wait:
            if (_phase == 0) {
                _targetTime = _endTime + cmd.a;
                _phase = 1;
            }
            return _endTime + kTimeEpsilon >= _targetTime;
        case Kind::Frames:
            if (_phase == 0) {
                _targetFrame = cmd.count > std::numeric_limits<int64_t>::max() - _endFrame
                                   ? std::numeric_limits<int64_t>::max()
                                   : _endFrame + cmd.count;
                _phase = 1;
            }
            return _endFrame >= _targetFrame;
        case Kind::TouchDown:
        case Kind::TouchMove:
        case Kind::TouchUp: {
            // One frame each, as a finger's events come: a move and a lift fed in one frame
            // would reach the game as the lift alone.
            if (_phase == 0) {
                const PointerAction action = cmd.kind == Kind::TouchDown   ? PointerAction::Down
                                             : cmd.kind == Kind::TouchMove ? PointerAction::Move
                                                                           : PointerAction::Up;
                Input::FeedTouch(kPointer, action, {static_cast<float>(cmd.a), static_cast<float>(cmd.b)});
                _targetFrame = _endFrame + 1;
                _phase = 1;
            }
            return _endFrame >= _targetFrame;
        }
        case Kind::Tap:
            if (_phase == 0) {
                Vec2 point;
                if (!NodeInspector::TapPoint(_runtime.GetScene(), cmd.text, point, &error)) {
                    Fail(cmd, "tap " + error);
                    return false;
                }
                Input::FeedTouch(kPointer, PointerAction::Down, point);
                Input::FeedTouch(kPointer, PointerAction::Up, point);
                _targetFrame = _endFrame + kTouchSettleFrames;
                _phase = 1;
            }
            return _endFrame >= _targetFrame;
        case Kind::Drop:
            return StepDrop(cmd);
        case Kind::TapBoard:
            return StepTapBoard(cmd);
        case Kind::Dump:
            Dump();
            return true;
        case Kind::Inspect: {
            const Node* node = _runtime.GetScene().FindByPath(cmd.text);
            if (!node) {
                Fail(cmd, "inspect: no node at '" + cmd.text + "'");
                return false;
            }
            Out() << JsonLine(NodeInspector::Inspect(*node)) << std::endl;
            return true;
        }
        case Kind::Host:
            if (!_state) {
                Fail(cmd, "host: there is no game to take the message");
                return false;
            }
            if (!_state->DeliverHostMessage(cmd.text, &error)) {
                Fail(cmd, "host: " + error);
                return false;
            }
            return true;
        case Kind::Spawn:
            if (!_state || !_state->Spawn(static_cast<int>(cmd.count), {static_cast<float>(cmd.a), static_cast<float>(cmd.b)},
                                          &error)) {
                Fail(cmd, "spawn: " + (_state ? error : std::string("there is no game")));
                return false;
            }
            return true;
        case Kind::Screenshot:
            if (!_options.screenshot) {
                Fail(cmd, "screenshot needs the window; this run is headless");
                return false;
            }
            if (_phase == 0) {
                _shotPending = true;
                _shotDone = false;
                _shotError.clear();
                _phase = 1;
                return false;
            }
            if (!_shotDone) return false;
            if (!_shotOk) {
                Fail(cmd, "screenshot " + cmd.text + ": " + (_shotError.empty() ? "not written" : _shotError));
                return false;
            }
            return true;
        case Kind::Until: {
            const std::string state = _state ? _state->StateName() : std::string();
            if (state == cmd.text) return true;
            if (_endTime - _startTime + kTimeEpsilon >= cmd.a) {
                Fail(cmd, "until " + cmd.text + ": the state is still " +
                              (state.empty() ? std::string("none") : "'" + state + "'") + " after " + Seconds(cmd.a));
            }
            return false;
        }
        case Kind::Quit:
            Finish(0);
            return true;
        case Kind::Option: {
#if defined(PLUMORY_DEBUG_BUILD)
            std::optional<double> read;
            const std::optional<double> value = cmd.count ? std::optional<double>(cmd.a) : std::nullopt;
            if (!DebugOptionRegistry::Instance().Run(cmd.text, value, &read, &error)) {
                Fail(cmd, "option: " + error);
                return false;
            }
            if (read) {
                nlohmann::ordered_json j;
                j["option"] = cmd.text;
                j["value"] = JsonNumber(static_cast<float>(*read));
                Out() << JsonLine(j) << std::endl;
            }
            return true;
#else
            Fail(cmd, "option is only available in debug builds");
            return false;
#endif
        }
        case Kind::Key:
            // Like a finger's event, the key reaches the game in the next frame.
            if (_phase == 0) {
                if (!_options.key) {
                    Fail(cmd, "key needs the window; this run is headless");
                    return false;
                }
                if (!_options.key(cmd.text, &error)) {
                    Fail(cmd, "key " + cmd.text + ": " + error);
                    return false;
                }
                _targetFrame = _endFrame + 1;
                _phase = 1;
            }
            return _endFrame >= _targetFrame;
    }
    return true;
}

// Waits for a ball to be ready, touches the board at x and lifts the finger there, then checks
// that the ball went.
bool AutomationDriver::StepDrop(const ScriptCommand& cmd) {
    const std::string what = "drop " + Number(cmd.a);
    if (!_state) {
        Fail(cmd, what + ": there is no game");
        return false;
    }
    if (_phase == 0) {
        _waitingBall = _state->WaitingBall();
        if (!_waitingBall) {
            if (_endTime - _startTime + kTimeEpsilon >= _options.dropTimeoutSeconds)
                Fail(cmd, what + ": no ball waiting to be dropped after " + Seconds(_options.dropTimeoutSeconds));
            return false;
        }
        std::string error;
        const auto point = _state->DropPoint(static_cast<float>(cmd.a), &error);
        if (!point) {
            Fail(cmd, what + ": " + error);
            return false;
        }
        PressBoardPoint(cmd, what, *point);
        return false;
    }
    if (_endFrame < _targetFrame) return false;
    if (_state->WaitingBall() == _waitingBall) {
        Fail(cmd, what + ": the waiting ball was not released");
        return false;
    }
    return true;
}

// Touches the board at a board position and lifts the finger there.
bool AutomationDriver::StepTapBoard(const ScriptCommand& cmd) {
    const std::string what = "tapboard " + Number(cmd.a) + " " + Number(cmd.b);
    if (_phase == 0) {
        if (!_state) {
            Fail(cmd, what + ": there is no game");
            return false;
        }
        std::string error;
        const auto point = _state->BoardPoint({static_cast<float>(cmd.a), static_cast<float>(cmd.b)}, &error);
        if (!point) {
            Fail(cmd, what + ": " + error);
            return false;
        }
        if (!PressBoardPoint(cmd, what, *point)) return false;
    }
    return _endFrame >= _targetFrame;
}

// Touches and lifts at a screen point of the board, unless the UI covers the board there; the
// command then waits for the game to have seen both.
bool AutomationDriver::PressBoardPoint(const ScriptCommand& cmd, const std::string& what, Vec2 point) {
    if (const RaycastTarget* hit = UIRaycaster::Raycast(_runtime.GetScene(), point); hit && hit->GetNode()) {
        Fail(cmd, what + ": the board is covered there by '" + hit->GetNode()->Path() + "'");
        return false;
    }
    Input::FeedTouch(kPointer, PointerAction::Down, point);
    Input::FeedTouch(kPointer, PointerAction::Up, point);
    _targetFrame = _endFrame + kTouchSettleFrames;
    _phase = 1;
    return true;
}

void AutomationDriver::Dump() {
    nlohmann::ordered_json j;
    j["frame"] = _endFrame;
    // Microseconds are plenty, and keep sums of 1/60 s readable.
    j["time"] = std::round(_endTime * 1e6) / 1e6;
    if (_state) {
        _state->FillDump(j);
    } else {
        j["state"] = nullptr;
    }
    auto* recorder = dynamic_cast<NullAudioDevice*>(&AudioDevice::Current());
    if (recorder) {
        const auto& records = recorder->Records();
        if (_soundsSeen > records.size()) _soundsSeen = 0;  // the record was cleared
        nlohmann::ordered_json sounds = nlohmann::ordered_json::array();
        for (size_t i = _soundsSeen; i < records.size(); ++i)
            sounds.push_back({{"clip", records[i].clip}, {"pitch", JsonNumber(records[i].pitch)}});
        _soundsSeen = records.size();
        j["sounds"] = std::move(sounds);
    } else {
        j["sounds"] = nullptr;  // a real sound device keeps no record
    }
    Out() << JsonLine(j) << std::endl;
}

void AutomationDriver::Fail(const ScriptCommand& cmd, const std::string& reason) {
    _failure = "script line " + std::to_string(cmd.line) + ": " + reason;
    (_options.err ? *_options.err : std::cerr) << _options.errorPrefix << _failure << std::endl;
    Finish(2);
}

void AutomationDriver::Finish(int code) {
    if (_finished) return;
    _finished = true;
    _exitCode = code;
    _runtime.RequestQuit(code);
}

}  // namespace Engine
