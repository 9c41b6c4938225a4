/*
 * Turns numbers, time spans and dates into text, mostly by way of digit strings. Fixed and custom
 * number formats first become a Decimal, which Round cuts to the wanted decimals before Fixed or
 * Custom lays it out. The shortest forms skip Decimal: to_chars writes scientific notation and
 * GeneralFromScientific rearranges it. Format splits a composite text into items and sends each
 * numeric argument to the Number overload of its own type. TimeSpan and Date share WalkPattern,
 * each supplying a callback that knows its letters.
 */
#include "config/TextFormat.h"

#include <array>
#include <cctype>
#include <vector>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace Game {
namespace {

// A non-negative number as decimal digits: the integer part without leading zeros ("" for 0)
// and the fraction digits, exact or nearly so.
struct Decimal {
    // Kept apart from the digits and possibly set on a zero, as for -0.0, so whoever writes the
    // minus tests for zero first.
    bool negative = false;
    std::string whole;
    std::string fraction;

    // An empty string holds nothing but zeros too, so the "" of a zero integer part counts as
    // zero.
    bool IsZero() const {
        return whole.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
    }
};

Decimal FromInteger(int64_t value) {
    Decimal d;
    d.negative = value < 0;
    // The magnitude of INT64_MIN does not fit an int64; unsigned arithmetic carries it.
    uint64_t magnitude = d.negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    d.whole = magnitude == 0 ? "" : std::to_string(magnitude);
    return d;
}

// Enough fraction digits that rounding at `keep` digits sees the true value (ties included: a
// tie at a few decimals is exactly representable and has a short expansion).
Decimal FromDouble(double value, int keep) {
    Decimal d;
    d.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // The largest double has 309 integer digits; with the point and at most 60 decimals that makes
    // 370 characters, so 400 hold every finite value.
    std::array<char, 400> buffer{};
    // The 20 extra digits keep the rounding of to_chars far behind the place where Round decides:
    // 1.005 is stored as 1.00499..., so two decimals give 1.00.
    const int precision = std::min(keep + 20, 60);
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed,
                                   precision);
    std::string text = ec == std::errc{} ? std::string(buffer.data(), end) : std::string("0");
    const size_t point = text.find('.');
    d.whole = text.substr(0, point);
    if (point != std::string::npos) d.fraction = text.substr(point + 1);
    // to_chars writes "0" before the point for values below 1. Stripping it lets a '#' place stay
    // empty: 0.5 with "#.##" prints ".5".
    const size_t first = d.whole.find_first_not_of('0');
    d.whole = first == std::string::npos ? "" : d.whole.substr(first);
    return d;
}

// Rounds to `decimals` fraction digits, midpoints away from zero.
void Round(Decimal& d, int decimals) {
    // A short fraction only needs zeros. On every path `fraction` ends with exactly `decimals`
    // digits, which Fixed relies on.
    if (static_cast<int>(d.fraction.size()) <= decimals) {
        d.fraction.append(decimals - d.fraction.size(), '0');
        return;
    }
    const bool up = d.fraction[decimals] >= '5';
    d.fraction.resize(decimals);
    if (!up) return;
    // Joining both parts lets a carry cross the point: 9.96 at one decimal is "99", becomes "00",
    // gets a '1' in front and splits into "10" and "0".
    std::string digits = d.whole + d.fraction;
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            break;
        }
    }
    // No digit could take the carry: all were nines, or there were none, as for 0.5 at zero
    // decimals, which becomes "1".
    if (i < 0) digits.insert(digits.begin(), '1');
    d.whole = digits.substr(0, digits.size() - decimals);
    d.fraction = digits.substr(digits.size() - decimals);
}

std::string Grouped(const std::string& whole) {
    std::string out;
    const int n = static_cast<int>(whole.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes where the digits left to write are a multiple of three: "1234567" gets them
        // before indexes 1 and 4.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += whole[i];
    }
    return out;
}

std::string Fixed(Decimal d, int decimals, bool group) {
    Round(d, decimals);
    std::string whole = d.whole.empty() ? "0" : d.whole;
    // The zero test comes after rounding, so -0.004 at two decimals prints "0.00" without a minus.
    std::string out = (d.negative && !d.IsZero()) ? "-" : "";
    out += group ? Grouped(whole) : whole;
    if (decimals > 0) out += "." + d.fraction;
    return out;
}

// "F2", "N", "D3", "G": a letter and at most two digits.
bool IsStandard(std::string_view format, char& letter, int& precision) {
    if (format.empty() || format.size() > 3 || !std::isalpha(static_cast<unsigned char>(format[0]))) return false;
    // -1 means that no precision was written, which lets "F" mean two decimals while "F0" means
    // none.
    precision = -1;
    if (format.size() > 1) {
        int p = 0;
        for (size_t i = 1; i < format.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(format[i]))) return false;
            p = p * 10 + (format[i] - '0');
        }
        precision = p;
    }
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    // For other letters the callers read the whole format as a custom pattern.
    return letter == 'F' || letter == 'N' || letter == 'D' || letter == 'G';
}

// Custom numeric patterns: '0' and '#' digits, '.', ',' groups, '%', literals in quotes or after
// '\', and a second ';' section for negative numbers.
std::string Custom(Decimal d, std::string_view format, bool scaleByHundredAllowed, double raw) {
    // Pick the section.
    std::vector<std::string_view> sections;
    {
        size_t start = 0;
        char quote = 0;
        for (size_t i = 0; i < format.size(); ++i) {
            const char c = format[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '\\') {
                ++i;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == ';') {
                sections.push_back(format.substr(start, i - start));
                start = i + 1;
            }
        }
        // Runs even without a ';', so sections[0] always exists.
        sections.push_back(format.substr(start));
    }
    std::string_view pattern = sections[0];
    bool explicitNegative = false;
    // The negative section brings its own marks: -5 with "0;(0)" prints "(5)". An empty one, as in
    // "0;", falls back to the first section and a minus.
    if (d.negative && sections.size() > 1 && !sections[1].empty()) {
        pattern = sections[1];
        explicitNegative = true;
    }

    // Read the pattern's shape.
    int intPlaces = 0, firstZero = -1, decPlaces = 0, lastDecZero = 0;
    bool inFraction = false, group = false, percent = false, sawDigit = false;
    {
        // Quotes and escapes must be skipped here just as in the writing pass below; a quoted '0'
        // counted as a place would shift the digits.
        char quote = 0;
        for (size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            if (quote) {
                if (c == quote) quote = 0;
                continue;
            }
            if (c == '\\') {
                ++i;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '0' || c == '#') {
                sawDigit = true;
                if (inFraction) {
                    ++decPlaces;
                    // "0.0#" has two places with the last '0' at 1, so 1.5 prints "1.5" and 2
                    // prints "2.0".
                    if (c == '0') lastDecZero = decPlaces;
                } else {
                    // Every place from the first '0' on must print a digit: "#,##0" has four
                    // places with the zero at index 3, so at least one digit appears.
                    if (c == '0' && firstZero < 0) firstZero = intPlaces;
                    ++intPlaces;
                }
            } else if (c == '.') {
                inFraction = true;
            } else if (c == ',' && !inFraction && sawDigit) {
                // A comma groups only after a digit place and before the point; the writing pass
                // drops any other unquoted comma.
                group = true;
            } else if (c == '%') {
                percent = true;
            }
        }
    }
    // Scales the original value, not digits already taken: 0.125 with "0.0%" prints "12.5%".
    if (percent && scaleByHundredAllowed) d = FromDouble(raw * 100.0, decPlaces);
    if (percent && !scaleByHundredAllowed) d.whole += "00";
    // Must come before the integer part is measured, because a carry can lengthen it: 99.7 with
    // "0" becomes "100".
    Round(d, decPlaces);
    // Trailing optional digits are dropped when zero.
    std::string fraction = d.fraction;
    while (static_cast<int>(fraction.size()) > lastDecZero && fraction.back() == '0') fraction.pop_back();
    const int minWhole = firstZero < 0 ? 0 : intPlaces - firstZero;
    std::string whole = d.whole;
    if (static_cast<int>(whole.size()) < minWhole) whole.insert(0, minWhole - whole.size(), '0');
    // Left-pad to the number of placeholders so that each one takes one digit; '#' places over
    // padding print nothing.
    const int extra = std::max(0, static_cast<int>(whole.size()) - intPlaces);
    // At most one of `extra` and `pad` is positive. For 1234 in "00", `extra` is 2, so the first
    // place writes "123" and the second "4"; for 7 in "##0", `pad` is 2 and only the third place
    // writes.
    const int pad = std::max(0, intPlaces - static_cast<int>(whole.size()));

    std::string out;
    const bool roundedToZero = d.whole.find_first_not_of('0') == std::string::npos &&
                               fraction.find_first_not_of('0') == std::string::npos;
    if (d.negative && !explicitNegative && !roundedToZero) out += '-';
    int intIndex = 0, decIndex = 0;
    bool groupedWritten = false;
    inFraction = false;
    char quote = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
            else out += c;
            continue;
        }
        if (c == '\\') {
            if (i + 1 < pattern.size()) out += pattern[++i];
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if ((c == '0' || c == '#') && !inFraction) {
            if (group) {
                // The first place writes the complete integer part and later ones nothing, so a
                // literal between the places follows the whole number.
                if (!groupedWritten) out += Grouped(whole);
                groupedWritten = true;
            } else {
                if (intIndex == 0) out += whole.substr(0, extra);
                const int slot = intIndex - pad;
                if (slot >= 0) out += whole[extra + slot];
            }
            ++intIndex;
        } else if (c == '0' || c == '#') {
            if (decIndex < static_cast<int>(fraction.size())) out += fraction[decIndex];
            ++decIndex;
        } else if (c == '.') {
            // The point appears only if a fraction digit is left: 3 with "0.##" prints "3".
            if (!inFraction && !fraction.empty()) out += '.';
            inFraction = true;
        } else if (c == ',') {
            // A group marker, written by the grouped integer part.
        } else {
            out += c;
        }
    }
    return out;
}

// Writes at least two exponent digits: 5 gives "E+05", -5 gives "E-05", 100 gives "E+100".
std::string Exponent(int exponent) {
    std::string e = std::to_string(std::abs(exponent));
    if (e.size() < 2) e.insert(0, 1, '0');
    return std::string("E") + (exponent < 0 ? "-" : "+") + e;
}

// Shortest round-trip digits in scientific form, laid out the general way: fixed for decimal
// exponents from -4 up to `scientificFrom` - 1, otherwise d.dddE+XX.
std::string GeneralFromScientific(const char* begin, const char* end, int scientificFrom) {
    std::string text(begin, end);
    // These spellings have no exponent part, so they must leave before 'e' is searched for.
    if (text == "inf") return "∞";
    if (text == "-inf") return "-∞";
    if (text == "nan" || text == "-nan") return "NaN";
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.erase(0, 1);
    }
    const size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out;
    // Returns before the sign is put back, so -0.0 prints "0".
    if (digits == "0") return "0";
    // The exponent moves the point, which stands after the first digit: 1.5e+03 is "15" and gives
    // "1500", 1.5e-04 gives "0.00015", 1.25e+00 gives "1.25".
    if (exponent >= scientificFrom || exponent < -4) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += Exponent(exponent);
    } else if (exponent < 0) {
        out = "0." + std::string(-exponent - 1, '0') + digits;
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
        out = digits + std::string(exponent + 1 - digits.size(), '0');
    } else {
        out = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
    return negative ? "-" + out : out;
}

// `precision` counts significant digits, one of them before the point, hence the minus one. It
// also limits the fixed layout: 123456 at 3 gives "1.23E+05", 12.5 gives "12.5".
std::string GeneralPrecision(double value, int precision) {
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific,
                                   std::max(0, precision - 1));
    if (ec != std::errc{}) return "0";
    return GeneralFromScientific(buffer.data(), end, precision);
}

// `width` is a minimum; longer numbers are not cut. Zeros go in front of the whole text, so values
// must not be negative.
std::string Padded(int64_t value, size_t width) {
    std::string s = std::to_string(value);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}

// `i` must lie inside the pattern. The result is at least 1, so WalkPattern always moves on.
size_t Run(std::string_view pattern, size_t i) {
    size_t n = 1;
    while (i + n < pattern.size() && pattern[i + n] == pattern[i]) ++n;
    return n;
}

// Skips UTF-8 continuation bytes (10xxxxxx), so the three bytes of "元" count as one.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Walks a time or date pattern: a backslash takes the next character as it is, quotes take what
// they hold, and every run of one letter goes to `field(letter, length)`, which returns its text
// or nothing to keep the run as written.
template <class Field>
std::string WalkPattern(std::string_view pattern, Field&& field) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\\') {
            if (i + 1 < pattern.size()) out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (c == '\'' || c == '"') {
            const size_t close = pattern.find(c, i + 1);
            // An unclosed quote takes the rest of the pattern, and `stop + 1` then ends the loop.
            const size_t stop = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        const size_t n = Run(pattern, i);
        // Separators such as ':' pass through here too and are kept. A letter that `field` knows
        // is replaced even inside a word, so words in a pattern need quotes.
        if (std::optional<std::string> text = field(c, n)) out += *text;
        else out.append(pattern.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

std::string TextFormat::General(double value) {
    std::array<char, 64> buffer{};
    // Without a precision, to_chars writes the fewest digits that read back as the same double.
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    if (ec != std::errc{}) return "0";
    return GeneralFromScientific(buffer.data(), end, 15);
}

// Works on the float itself, since widening first would bring out the digits of the double. The
// lower limit makes 10000000 print "1E+07" here and "10000000" as a double.
std::string TextFormat::General(float value) {
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    if (ec != std::errc{}) return "0";
    return GeneralFromScientific(buffer.data(), end, 7);
}

std::string TextFormat::Number(double value, std::string_view format) {
    // Infinity and NaN have no digits for a Decimal, so they leave before the format is looked at.
    if (!std::isfinite(value)) return General(value);
    char letter = 0;
    int precision = -1;
    if (format.empty()) return General(value);
    if (IsStandard(format, letter, precision)) {
        switch (letter) {
            case 'F': return Fixed(FromDouble(value, precision < 0 ? 2 : precision), precision < 0 ? 2 : precision, false);
            case 'N': return Fixed(FromDouble(value, precision < 0 ? 2 : precision), precision < 0 ? 2 : precision, true);
            case 'G': return precision <= 0 ? General(value) : GeneralPrecision(value, precision);
            default: return General(value);  // "D" takes whole numbers only
        }
    }
    // The pattern's decimals are not counted yet, so this takes 60 fraction digits (40 plus the 20
    // extra) and leaves the rounding to Custom.
    return Custom(FromDouble(value, 40), format, true, value);
}

std::string TextFormat::Number(float value, std::string_view format) {
    char letter = 0;
    int precision = -1;
    if (format.empty() || (IsStandard(format, letter, precision) && letter == 'G' && precision <= 0)) return General(value);
    // Widening is exact, so only the shortest form needs the float: 1.1f with "0.00" still prints
    // "1.10".
    return Number(static_cast<double>(value), format);
}

std::string TextFormat::Number(int64_t value, std::string_view format) {
    char letter = 0;
    int precision = -1;
    if (format.empty()) return std::to_string(value);
    if (IsStandard(format, letter, precision)) {
        switch (letter) {
            // The digits come straight from the integer, so values beyond 2^53, which a double may
            // round, stay exact.
            case 'F': return Fixed(FromInteger(value), precision < 0 ? 2 : precision, false);
            case 'N': return Fixed(FromInteger(value), precision < 0 ? 2 : precision, true);
            case 'D': {
                Decimal d = FromInteger(value);
                std::string whole = d.whole.empty() ? "0" : d.whole;
                // Zeros go in before the sign is added: -7 with "D3" gives "-007".
                if (precision > 0 && static_cast<int>(whole.size()) < precision) whole.insert(0, precision - whole.size(), '0');
                return (d.negative ? "-" : "") + whole;
            }
            default:
                return precision <= 0 ? std::to_string(value) : GeneralPrecision(static_cast<double>(value), precision);
        }
    }
    return Custom(FromInteger(value), format, false, static_cast<double>(value));
}

std::string TextFormat::Format(std::string_view composite, std::initializer_list<Arg> args) {
    const Arg* list = args.begin();
    const size_t count = args.size();
    std::string out;
    out.reserve(composite.size() + 16);
    size_t i = 0;
    while (i < composite.size()) {
        const char c = composite[i];
        if (c == '}') {
            out += '}';
            i += (i + 1 < composite.size() && composite[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < composite.size() && composite[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        const size_t close = composite.find('}', i);
        if (close == std::string_view::npos) {
            out.append(composite.substr(i));
            break;
        }
        const std::string_view item = composite.substr(i + 1, close - i - 1);
        const size_t colon = item.find(':');
        // Splits at the first colon, then the head at the first comma: "{0,6:F2}" is index 0,
        // width 6 and format "F2", so 1.5 prints as two spaces and "1.50".
        const std::string_view head = item.substr(0, colon);
        const std::string_view itemFormat = colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
        const size_t comma = head.find(',');
        const std::string_view indexText = head.substr(0, comma);
        int index = -1, alignment = 0;
        {
            auto [p, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
            // Index -1 marks a malformed item. A bad alignment below sets the same mark, so both
            // are copied as written.
            if (ec != std::errc{} || p != indexText.data() + indexText.size()) index = -1;
        }
        if (comma != std::string_view::npos) {
            std::string_view a = head.substr(comma + 1);
            while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
            auto [p, ec] = std::from_chars(a.data(), a.data() + a.size(), alignment);
            if (ec != std::errc{} || p != a.data() + a.size()) index = -1;
        }
        if (index < 0 || static_cast<size_t>(index) >= count) {
            out.append(composite.substr(i, close - i + 1));
            i = close + 1;
            continue;
        }
        std::string text = std::visit(
            [&](const auto& v) -> std::string {
                using V = std::decay_t<decltype(v)>;
                // Text ignores the item format.
                if constexpr (std::is_same_v<V, std::string>) return v;
                else return Number(v, itemFormat);
            },
            list[index]);
        const size_t width = static_cast<size_t>(std::abs(alignment));
        // Width counts code points, not bytes. A positive alignment pads on the left, a negative
        // one on the right.
        const size_t length = CodePoints(text);
        if (length < width) {
            if (alignment > 0) text.insert(0, width - length, ' ');
            else text.append(width - length, ' ');
        }
        out += text;
        i = close + 1;
    }
    return out;
}

std::string TextFormat::TimeSpan(int64_t milliseconds, std::string_view pattern) {
    const uint64_t t = milliseconds < 0 ? uint64_t{0} - static_cast<uint64_t>(milliseconds) : static_cast<uint64_t>(milliseconds);
    // Days have no upper limit and each smaller unit holds the remainder: 93784005 ms with "d
    // hh:mm:ss" gives "1 02:03:04".
    const int64_t days = static_cast<int64_t>(t / 86'400'000);
    const int64_t hours = static_cast<int64_t>(t / 3'600'000 % 24);
    const int64_t minutes = static_cast<int64_t>(t / 60'000 % 60);
    const int64_t seconds = static_cast<int64_t>(t / 1000 % 60);
    const int64_t millis = static_cast<int64_t>(t % 1000);
    const auto two = [](size_t n) { return std::min<size_t>(n, 2); };
    return WalkPattern(pattern, [&](char c, size_t n) -> std::optional<std::string> {
        switch (c) {
            case 'd': return Padded(days, n);
            case 'h': return Padded(hours, two(n));
            case 'm': return Padded(minutes, two(n));
            case 's': return Padded(seconds, two(n));
            // Padding to three digits first makes them decimal places: 45 ms is "045", so "ff"
            // gives "04", cut and not rounded.
            case 'f': return Padded(millis, 3).substr(0, std::min<size_t>(n, 3));
            default: return std::nullopt;
        }
    });
}

std::string TextFormat::Date(const Engine::DateTime& date, std::string_view pattern) {
    const auto two = [](size_t n) { return std::min<size_t>(n, 2); };
    // Hours 0 and 12 both read 12; 13 reads 1.
    const int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
    return WalkPattern(pattern, [&](char c, size_t n) -> std::optional<std::string> {
        switch (c) {
            // Three or more letters give the full year, fewer the year within its century: 2005 is
            // "05" with "yy" and "5" with "y".
            case 'y': return n >= 3 ? Padded(date.year, n) : Padded(date.year % 100, n);
            case 'M': return Padded(date.month, two(n));
            case 'd': return Padded(date.day, two(n));
            case 'H': return Padded(date.hour, two(n));
            case 'h': return Padded(hour12, two(n));
            case 'm': return Padded(date.minute, two(n));
            case 's': return Padded(date.second, two(n));
            case 'f': return Padded(date.millisecond, 3).substr(0, std::min<size_t>(n, 3));
            case 't': return std::string(date.hour < 12 ? "AM" : "PM").substr(0, n >= 2 ? 2 : 1);
            default: return std::nullopt;
        }
    });
}

}  // namespace Game
