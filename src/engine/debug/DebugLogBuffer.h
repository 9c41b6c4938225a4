#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {

// The last lines of the engine log, for the console's log page. Lines may arrive from any
// thread (the asset loader logs too); readers take a copy.
class DebugLogBuffer {
public:
    static constexpr size_t kDefaultCapacity = 4000;

    struct Line {
        uint64_t number = 0;  // counts every line ever kept, so a reader can tell new ones
        LogLevel level = LogLevel::Info;
        std::string text;  // as written, colour tags included
    };

    explicit DebugLogBuffer(size_t capacity = kDefaultCapacity) : _capacity(capacity ? capacity : 1) {}
    ~DebugLogBuffer() { Detach(); }
    DebugLogBuffer(const DebugLogBuffer&) = delete;
    DebugLogBuffer& operator=(const DebugLogBuffer&) = delete;

    // Starts and stops taking the engine log's lines.
    void Attach();
    void Detach();
    bool Attached() const { return _sink != 0; }

    void Add(LogLevel level, std::string_view text);
    void Clear();
    size_t Size() const;
    uint64_t LastNumber() const;
    // Lines whose text holds `filter` (ASCII letters compared without case, colour tags left
    // out), oldest first; an empty filter takes every line.
    std::vector<Line> Lines(std::string_view filter = {}) const;
    static bool Matches(std::string_view text, std::string_view filter);

private:
    size_t _capacity;
    mutable std::mutex _mutex;
    std::deque<Line> _lines;
    uint64_t _count = 0;
    int _sink = 0;
};

}  // namespace Engine
