/*
 * Keeps a bounded, numbered copy of the engine log that other threads may append to. Attach
 * registers a sink that feeds Add, and Lines returns filtered copies under the same mutex. The
 * sink captures this object, so it must be detached before the object goes.
 */
#include "engine/debug/DebugLogBuffer.h"

#if defined(PLUMORY_DEBUG_BUILD)

#include "engine/render/text/RichText.h"

namespace Engine {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void DebugLogBuffer::Attach() {
    if (_sink) return;
    _sink = Log::AddSink([this](LogLevel level, std::string_view text) { Add(level, text); });
}

void DebugLogBuffer::Detach() {
    if (!_sink) return;
    Log::RemoveSink(_sink);
    _sink = 0;
}

void DebugLogBuffer::Add(LogLevel level, std::string_view text) {
    std::lock_guard lock(_mutex);
    _lines.push_back({++_count, level, std::string(text)});
    while (_lines.size() > _capacity) _lines.pop_front();
}

void DebugLogBuffer::Clear() {
    std::lock_guard lock(_mutex);
    // _count is kept, so later lines continue the numbering.
    _lines.clear();
}

size_t DebugLogBuffer::Size() const {
    std::lock_guard lock(_mutex);
    return _lines.size();
}

uint64_t DebugLogBuffer::LastNumber() const {
    std::lock_guard lock(_mutex);
    return _count;
}

bool DebugLogBuffer::Matches(std::string_view text, std::string_view filter) {
    if (filter.empty()) return true;
    // Tags are stripped first, so a filter cannot match inside one. "err" finds "Error", while
    // non-ASCII bytes must match exactly.
    const std::string plain = RichText::StripTags(text);
    if (filter.size() > plain.size()) return false;
    for (size_t i = 0; i + filter.size() <= plain.size(); ++i) {
        size_t j = 0;
        while (j < filter.size() && Lower(plain[i + j]) == Lower(filter[j])) ++j;
        if (j == filter.size()) return true;
    }
    return false;
}

std::vector<DebugLogBuffer::Line> DebugLogBuffer::Lines(std::string_view filter) const {
    std::lock_guard lock(_mutex);
    std::vector<Line> out;
    out.reserve(filter.empty() ? _lines.size() : 64);
    for (const Line& line : _lines)
        if (Matches(line.text, filter)) out.push_back(line);
    return out;
}

}  // namespace Engine

#endif  // PLUMORY_DEBUG_BUILD
