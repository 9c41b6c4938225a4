/*
 * Holds the debug options and routes every write to them through one clamping step. The typed Add
 * functions wrap their callbacks so that each value travels as a double, whatever the option's
 * kind. Widgets write through SetFromSlider, which adjusts a value to fit. Run looks an option up
 * by name and is stricter: it rejects a value that does not fit and explains why.
 */
#include "engine/debug/DebugOptionRegistry.h"

#if defined(PLUMORY_DEBUG_BUILD)

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// Gives the shortest text that reads back as the same number, so 0.1 prints as "0.1" and not
// "0.100000".
std::string Text(double v) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
}

}  // namespace

const char* DebugOption::KindName(Kind kind) {
    switch (kind) {
        case Kind::Button: return "button";
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::Bool: return "switch";
    }
    return "?";
}

// Turns a requested value into one the option accepts, or nothing for a button or a number that is
// not finite. Steps are counted from min, not from zero: with a range of 1 to 21 and a step of 5,
// a value of 9 is 1.6 steps up, rounds to 2 and becomes 11. A step of zero leaves the value
// unsnapped.
std::optional<double> DebugOption::Clamp(double value) const {
    if (!std::isfinite(value)) return std::nullopt;
    switch (kind) {
        case Kind::Button: return std::nullopt;
        case Kind::Bool: return value >= 0.5 ? 1.0 : 0.0;
        case Kind::Int:
        case Kind::Float: break;
    }
    double v = std::clamp(value, min, max);
    if (step > 0) {
        v = min + std::round((v - min) / step) * step;
        // A range that is not a whole number of steps keeps its top.
        if (v > max) v -= step;
        v = std::clamp(v, min, max);
    }
    // Makes the result whole, so the integer setter's cast does not truncate a fraction.
    if (kind == Kind::Int) v = std::round(v);
    return v;
}

DebugOptionRegistry& DebugOptionRegistry::Instance() {
    static DebugOptionRegistry registry;
    return registry;
}

// Names are the keys Find uses, so an empty or duplicate name is refused and the option already
// registered stays as it was.
bool DebugOptionRegistry::Add(DebugOption member) {
    if (member.name.empty() || Find(member.name)) {
        Log::Warning("DebugOptions: a member named '" + member.name + "' is registered already; the second one is left out");
        return false;
    }
    _members.push_back(std::move(member));
    return true;
}

bool DebugOptionRegistry::AddButton(std::string name, std::string category, std::string displayName,
                                    std::function<void()> press) {
    DebugOption m;
    m.kind = DebugOption::Kind::Button;
    m.name = std::move(name);
    m.category = std::move(category);
    m.displayName = std::move(displayName);
    m.press = std::move(press);
    return Add(std::move(m));
}

bool DebugOptionRegistry::AddInt(std::string name, std::string category, std::string displayName, int min, int max,
                                 int step, std::function<int()> get, std::function<void(int)> set) {
    DebugOption m;
    m.kind = DebugOption::Kind::Int;
    m.name = std::move(name);
    m.category = std::move(category);
    m.displayName = std::move(displayName);
    // Bounds given the wrong way round are swapped, because std::clamp requires min not to exceed
    // max. A negative step becomes zero, which turns snapping off.
    m.min = std::min(min, max);
    m.max = std::max(min, max);
    m.step = std::max(step, 0);
    // The wrappers accept an empty callback: reading then gives 0 and writing does nothing.
    m.get = [get = std::move(get)] { return get ? static_cast<double>(get()) : 0.0; };
    m.set = [set = std::move(set)](double v) {
        if (set) set(static_cast<int>(v));
    };
    return Add(std::move(m));
}

bool DebugOptionRegistry::AddFloat(std::string name, std::string category, std::string displayName, float min,
                                   float max, float step, std::function<float()> get, std::function<void(float)> set) {
    DebugOption m;
    m.kind = DebugOption::Kind::Float;
    m.name = std::move(name);
    m.category = std::move(category);
    m.displayName = std::move(displayName);
    m.min = std::min(min, max);
    m.max = std::max(min, max);
    m.step = std::max(step, 0.0f);
    m.get = [get = std::move(get)] { return get ? static_cast<double>(get()) : 0.0; };
    m.set = [set = std::move(set)](double v) {
        if (set) set(static_cast<float>(v));
    };
    return Add(std::move(m));
}

bool DebugOptionRegistry::AddBool(std::string name, std::string category, std::string displayName,
                                  std::function<bool()> get, std::function<void(bool)> set) {
    DebugOption m;
    m.kind = DebugOption::Kind::Bool;
    m.name = std::move(name);
    m.category = std::move(category);
    m.displayName = std::move(displayName);
    // Clamp handles a switch by its 0.5 threshold and does not use this range or step.
    m.max = 1;
    m.step = 1;
    m.get = [get = std::move(get)] { return get && get() ? 1.0 : 0.0; };
    m.set = [set = std::move(set)](double v) {
        if (set) set(v >= 0.5);
    };
    return Add(std::move(m));
}

// Lists each category once, in order of first appearance. The linear search keeps that order,
// which a sorted set would lose.
std::vector<std::string> DebugOptionRegistry::Categories() const {
    std::vector<std::string> out;
    for (const DebugOption& m : _members)
        if (std::find(out.begin(), out.end(), m.category) == out.end()) out.push_back(m.category);
    return out;
}

const DebugOption* DebugOptionRegistry::Find(std::string_view name) const {
    for (const DebugOption& m : _members)
        if (m.name == name) return &m;
    return nullptr;
}

// Returns false without calling the setter when the member is a button, has no setter, or the
// value is not finite.
bool DebugOptionRegistry::SetFromSlider(const DebugOption& member, double value) {
    const std::optional<double> v = member.Clamp(value);
    if (!v || !member.set) return false;
    member.set(*v);
    return true;
}

// Presses a button, reads an option when no value is given, or sets it when one is. `read` and
// `error` may both be null. `read` is emptied first, so it holds a number only after a successful
// read.
bool DebugOptionRegistry::Run(std::string_view name, std::optional<double> value, std::optional<double>* read,
                              std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (read) read->reset();
    const DebugOption* m = Find(name);
    if (!m) {
        if (_members.empty()) return fail("no option is named '" + std::string(name) + "' (none are registered)");
        return fail("no option is named '" + std::string(name) + "'");
    }
    const std::string what = m->name;
    if (m->kind == DebugOption::Kind::Button) {
        if (value) return fail(what + " is a button and takes no value");
        if (m->press) m->press();
        return true;
    }
    if (!value) {
        if (read) *read = m->get ? m->get() : 0.0;
        return true;
    }
    const double v = *value;
    if (!std::isfinite(v)) return fail(what + " needs a finite number, got " + Text(v));
    if (m->kind == DebugOption::Kind::Bool) {
        // Only exact 0 and 1 pass here, although Clamp would accept 0.7 as on.
        if (v != 0 && v != 1) return fail(what + " is a switch: 0 or 1, got " + Text(v));
    } else {
        // The range is checked before the write because SetFromSlider would quietly clamp: with a
        // range of 0 to 10, a value of 12 is reported instead of stored as 10. A value inside the
        // range may still be snapped to a step.
        if (v < m->min || v > m->max)
            return fail(what + " takes " + Text(m->min) + " to " + Text(m->max) + ", got " + Text(v) + " (out of range)");
        if (m->kind == DebugOption::Kind::Int && v != std::floor(v))
            return fail(what + " takes a whole number, got " + Text(v));
    }
    // `fail` returns false, so this yields true on success and otherwise fills in the error.
    return SetFromSlider(*m, v) || fail(what + " cannot be set");
}

}  // namespace Engine

#endif  // PLUMORY_DEBUG_BUILD
