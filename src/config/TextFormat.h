#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Clock.h"

namespace Game {

// The one place where the game turns numbers, time spans and dates into text. The formats are
// the ones the game's texts are written in: custom numeric patterns ("0.00", "#,##0"), standard
// specifiers ("F2", "N", "D3", "G"), composite texts ("{0}元", "x{0}", "{0:F2}") and custom time
// span and date patterns ("mm\:ss", "hh\:mm\:ss", "yyyy-MM-dd hh:mm:ss"). Numbers use a point for
// decimals and a comma for groups; midpoints round away from zero.
class TextFormat {
public:
    // One argument of a composite text. A float keeps its single precision, so that its shortest
    // form is the one of the float (1.1f reads "1.1", not "1.10000002384186").
    using Arg = std::variant<int64_t, double, float, std::string>;

    // A number in a standard ("F2", "N", "N0", "D2", "G", "") or custom ("0.00", "#,##0.0", "00")
    // format. An empty format or "G" gives the shortest form that reads back as the same value.
    static std::string Number(double value, std::string_view format = {});
    static std::string Number(float value, std::string_view format = {});
    static std::string Number(int64_t value, std::string_view format = {});
    static std::string Number(int value, std::string_view format = {}) { return Number(int64_t{value}, format); }

    // The shortest text that reads back as the same value ("2", "1.5", "1E+15", "1E-05").
    static std::string General(double value);
    static std::string General(float value);

    // A composite text: "{index[,alignment][:format]}" items replaced by the arguments, "{{" and
    // "}}" for braces. An item whose index has no argument, or a malformed item, is kept as
    // written (a text shown to the player never throws).
    static std::string Format(std::string_view composite, std::initializer_list<Arg> args);
    static std::string Format(std::string_view composite, const Arg& arg) { return Format(composite, {arg}); }

    // A time span in a custom pattern: "d", "dd", "h"/"hh" (hours component 0-23), "m"/"mm",
    // "s"/"ss", "f"… (fractions), "\x" and '…' literals. Components only, without sign, so a span
    // of 1 h 2 min 5 s gives "02:05" with "mm\:ss".
    static std::string TimeSpan(int64_t milliseconds, std::string_view pattern);
    static std::string TimeSpanSeconds(int64_t seconds, std::string_view pattern) {
        return TimeSpan(seconds * 1000, pattern);
    }

    // A date in a custom pattern: "yyyy", "yy", "MM", "M", "dd", "d", "HH", "H", "hh", "h" (12-hour
    // clock), "mm", "m", "ss", "s", "fff", "tt", "\x" and '…' literals.
    static std::string Date(const Engine::DateTime& date, std::string_view pattern);
};

}  // namespace Game
