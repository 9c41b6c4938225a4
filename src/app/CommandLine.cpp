/*
 * Turns the program's arguments into options, or into one line saying what is wrong with them.
 * Parse goes through the arguments once from left to right and returns at the first bad one; a
 * flag given twice keeps its last value. Rules about flags that exclude or need each other are
 * tested after the loop, so the order in which they were typed makes no difference. Numbers and
 * date-times go through strict helpers that refuse anything left over after the value.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

namespace Game {
namespace {

// Reads an unsigned decimal number that fills the whole text. Signs are refused up front because
// std::from_chars would accept a minus for signed types. A value too large for T sets `ec`, and in
// "12x" reading stops at the x, short of the end, so both give nullopt.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// 2028 and 2000 are leap years; 2100 is not, as it divides by 100 but not by 400.
bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, since it indexes the table directly; the caller tests the month first.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

}  // namespace

// The length is compared first, which keeps the fixed indexes up to 16 inside the text.
std::optional<Engine::DateTime> CommandLine::ParseLocalDateTime(const std::string& text) {
    // Exactly YYYY-MM-DDTHH:MM:SS.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const std::string_view t(text);
    // Reads `len` digits starting at `at`. Leading zeros are fine, as the number is read in base
    // 10: "08" gives 8.
    auto field = [&](size_t at, size_t len) -> std::optional<int> {
        for (size_t i = at; i < at + len; ++i)
            if (t[i] < '0' || t[i] > '9') return std::nullopt;
        return ParseNumber<int>(t.substr(at, len));
    };
    const auto year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const auto hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // The order matters: the month's range is settled before DaysInMonth uses it as an index.
    // 2026-02-29 is refused because that February has 28 days, and 2028-02-29 passes. A leap
    // second written as 60 is refused.
    if (*year < 1970 || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 ||
        *minute > 59 || *second > 59)
        return std::nullopt;
    Engine::DateTime dt;
    dt.year = *year;
    dt.month = *month;
    dt.day = *day;
    dt.hour = *hour;
    dt.minute = *minute;
    dt.second = *second;
    return dt;
}

// This text is kept by hand: a new flag in Parse needs its line here, and 1080x2340 repeats the
// defaults in CommandLine.h.
std::string CommandLine::Usage() {
    return "Usage: plumory [options]\n"
           "\n"
           "Options:\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "  --data-dir DIR     keep settings and the save file in DIR\n"
           "                     (default: $XDG_DATA_HOME/plumory or ~/.local/share/plumory)\n"
           "  --headless         no window and no sound: fixed frame step, simulated wall clock\n"
           "  --frames N         run N frames, then exit with code 0\n"
           "  --seed N           seed every random draw, so that a run can be repeated\n"
           "  --screen WxH       the phone screen's size in pixels (default 1080x2340)\n"
           "  --screenshot FILE  write a PNG of the frame after --frames N (default 1), then exit\n"
           "  --assets DIR       read the assets from DIR instead of the build's asset root\n"
           "  --check-assets DIR check every asset under DIR, list all faults, exit 1 if any\n"
           "  --font FILE        draw every label with this font file (TrueType or OpenType)\n"
           "  --script FILE      run the automation commands in FILE ('-': standard input), then quit\n"
           "                     (see docs/automation.md)\n"
           "  --interactive      with --script - and --headless: run each line as it arrives, so that\n"
           "                     a program can read the answers before it writes the next command\n"
           "  --now DATE-TIME    start the simulated wall clock at this local time, e.g. 2026-12-23T10:00:00\n";
}

CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args) {
    Result r;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        // Splits at the first '=', so "--data-dir=a=b" gives the value "a=b". Arguments with a
        // single dash are not split, which makes "-h=1" an unknown option.
        if (arg.starts_with("--")) {
            if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = std::string(arg.substr(eq + 1));
            }
        }
        // An inline value wins, even an empty one. Otherwise the next argument is taken whatever
        // it looks like, which is how "--script -" works, but "--font --headless" also takes
        // "--headless" as the font file. Moving `i` on keeps the loop from reading the value again
        // as an option.
        auto takeValue = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                r.error = std::string(name) + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Refuses "--headless=1" and the like for flags that are simply on or off.
        auto noValue = [&]() -> bool {
            if (!inlineValue) return true;
            r.error = std::string(name) + " takes no value";
            return false;
        };

        std::string value;
        if (name == "--help" || name == "-h") {
            if (!noValue()) return r;
            // Parsing goes on after this, so a bad argument later on still ends in an error.
            r.options.help = true;
        } else if (name == "--version") {
            if (!noValue()) return r;
            r.options.version = true;
        } else if (name == "--headless") {
            if (!noValue()) return r;
            r.options.headless = true;
        } else if (name == "--data-dir") {
            if (!takeValue(value)) return r;
            if (value.empty()) {
                r.error = "--data-dir needs a folder, got an empty value";
                return r;
            }
            r.options.dataDir = value;
        } else if (name == "--frames") {
            if (!takeValue(value)) return r;
            // Zero is accepted. A number beyond int64_t gets the same message as one that is no
            // number.
            auto n = ParseNumber<int64_t>(value);
            if (!n) {
                r.error = "--frames needs a whole number of frames (0 or more), got '" + value + "'";
                return r;
            }
            r.options.frames = *n;
        } else if (name == "--seed") {
            if (!takeValue(value)) return r;
            auto n = ParseNumber<uint64_t>(value);
            if (!n) {
                r.error = "--seed needs a whole number (0 or more), got '" + value + "'";
                return r;
            }
            r.options.seed = *n;
        } else if (name == "--screen") {
            if (!takeValue(value)) return r;
            // "1080x2340" has its x at index 4, giving 1080 and 2340. In "10x20x30" the second
            // part is "20x30", which ParseNumber refuses. Without an x both sides are nullopt. The
            // limits 64 and 8192 are themselves allowed.
            const size_t x = value.find('x');
            auto w = x == std::string::npos ? std::nullopt : ParseNumber<int>(std::string_view(value).substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : ParseNumber<int>(std::string_view(value).substr(x + 1));
            if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192) {
                r.error = "--screen needs WIDTHxHEIGHT in pixels (64 to 8192 each), got '" + value + "'";
                return r;
            }
            r.options.screenWidth = *w;
            r.options.screenHeight = *h;
        } else if (name == "--font") {
            if (!takeValue(value)) return r;
            if (value.empty()) {
                r.error = "--font needs a font file, got an empty value";
                return r;
            }
            r.options.fontFile = value;
        } else if (name == "--screenshot") {
            if (!takeValue(value)) return r;
            if (value.empty()) {
                r.error = "--screenshot needs a file name, got an empty value";
                return r;
            }
            r.options.screenshot = value;
        } else if (name == "--assets" || name == "--check-assets") {
            // Both flags share this branch; `name` puts the right one in the message and picks the
            // option to fill.
            if (!takeValue(value)) return r;
            if (value.empty()) {
                r.error = std::string(name) + " needs a folder, got an empty value";
                return r;
            }
            (name == "--assets" ? r.options.assetsDir : r.options.checkAssets) = value;
        } else if (name == "--script") {
            if (!takeValue(value)) return r;
            if (value.empty()) {
                r.error = "--script needs a file ('-' for standard input), got an empty value";
                return r;
            }
            r.options.script = value;
        } else if (name == "--interactive") {
            if (!noValue()) return r;
            r.options.interactive = true;
        } else if (name == "--now") {
            if (!takeValue(value)) return r;
            r.options.now = ParseLocalDateTime(value);
            if (!r.options.now) {
                r.error = "--now needs a local date-time like 2026-12-23T10:00:00, got '" + value + "'";
                return r;
            }
        } else if (arg.starts_with("-")) {
            // A lone "-" that is not the value of a flag also ends up here.
            r.error = "unknown option '" + std::string(name) + "'";
            return r;
        } else {
            r.error = "unexpected argument '" + std::string(arg) + "'";
            return r;
        }
    }
    // Only the first broken rule is reported. The optionals are tested for being set, not for
    // their value, so "--frames 0" clashes with --script too. An unset script also differs from
    // "-", so --interactive without --script is refused.
    if (r.options.screenshot && r.options.headless)
        r.error = "--screenshot needs the window (the headless renderer draws nothing); drop --headless";
    else if (r.options.script && r.options.frames)
        r.error = "--frames cannot be used with --script: the script decides when the run ends";
    else if (r.options.script && r.options.screenshot)
        r.error = "--screenshot cannot be used with --script: use the script's screenshot command";
    else if (r.options.interactive && r.options.script != "-")
        r.error = "--interactive needs --script - (the commands come from standard input)";
    else if (r.options.interactive && !r.options.headless)
        r.error = "--interactive needs --headless: the game stands still while it waits for a line";
    // After an error the options still hold what was read before it, so callers must ask Ok()
    // first.
    return r;
}

}  // namespace Game
