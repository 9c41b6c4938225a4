/*
 * Keeps one log state for the whole process behind a mutex and passes each line that reaches the
 * minimum level to stderr and then to the registered sinks. LogCapture builds on the same state:
 * it mutes stderr and registers a sink that stores the lines in itself, and its destructor undoes
 * both.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    // A count and not a flag, so captures may overlap: with two alive it is 2, and stderr returns
    // only when both are gone. It is kept apart from stderrEnabled so that the end of a capture
    // does not turn on a stream that was switched off.
    int stderrMuted = 0;
    bool stderrEnabled = true;
    LogLevel minimum = IsDebugBuild() ? LogLevel::Debug : LogLevel::Info;
};

// Never destroyed: objects that live to the end of the process (singletons, the debug console's
// log page) log and remove their sinks while the statics are being torn down.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (level < s.minimum) return;
        if (s.stderrEnabled && s.stderrMuted == 0) {
            // The length is passed along because a string_view need not end in a zero byte.
            std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
        }
        if (s.sinks.empty()) return;
        sinks.reserve(s.sinks.size());
        // Copied, so that sinks added or removed during the calls below do not disturb that loop.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    // Sinks run outside the lock so that a sink may log or remove itself.
    for (auto& sink : sinks) sink(level, message);
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
}

LogLevel Log::MinimumLevel() {
    std::lock_guard lock(State().mutex);
    return State().minimum;
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().stderrEnabled = enabled;
}

LogCapture::LogCapture() {
    {
        // This lock must end before AddSink, which takes the same non-recursive mutex.
        std::lock_guard lock(State().mutex);
        ++State().stderrMuted;
    }
    _sink = Log::AddSink([this](LogLevel level, std::string_view text) { _lines.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() {
    // RemoveSink locks the mutex itself, so it has to come before the lock here.
    Log::RemoveSink(_sink);
    std::lock_guard lock(State().mutex);
    if (State().stderrMuted > 0) --State().stderrMuted;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& line : _lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& line : _lines)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace Engine
