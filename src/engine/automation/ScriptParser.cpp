/*
 * Turns script text into checked commands. Parse cuts the text at newlines and gives each line to
 * ParseLine, which splits it into words, looks the command up in a table of usages, checks the
 * argument count against that row and then converts the arguments by kind. The same table words
 * the messages and answers ScriptCommand::Name. ParseLine returns no command both for a line to
 * skip and for a bad one; only the error string tells them apart, empty meaning skip.
 */
#include "engine/automation/ScriptParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Engine {
namespace {

using Kind = ScriptCommand::Kind;
// Bounds decimals by magnitude and whole numbers from above: 1000000000 passes, 1000000001 does
// not.
constexpr double kNumberLimit = 1e9;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Words up to the end of the line or a comment.
std::vector<std::string_view> Words(std::string_view s) {
    // The words are views into the caller's text, which must outlive them.
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        // Only a '#' at the start of a word ends the line: `tap a#b` keeps a#b whole, while `tap a
        // #b` gives just tap and a.
        if (i >= s.size() || s[i] == '#') break;
        const size_t start = i;
        while (i < s.size() && !IsBlank(s[i])) ++i;
        out.push_back(s.substr(start, i - start));
    }
    return out;
}

std::optional<double> Number(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared too: `1.5s` is
    // refused rather than read as 1.5. It also accepts inf and nan, which isfinite turns away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    // Far beyond any screen, board or wait, and still exact as a float's range goes.
    if (std::abs(value) > kNumberLimit) return std::nullopt;
    return value;
}

std::optional<int64_t> WholeNumber(std::string_view text) {
    // The sign is refused here because from_chars would take a minus for a signed type, letting -5
    // or -0 through. A value too large for int64_t comes back as an error code below.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > static_cast<int64_t>(kNumberLimit)) return std::nullopt;
    return value;
}

// One row per command. An empty args string marks a command without arguments, and a two-word
// command is stored with a single space between its words.
struct Usage {
    Kind kind;
    const char* word;  // as written in a script
    const char* args;  // for messages
    size_t minArgs, maxArgs;
};

// Every Kind needs a row: without one, Name would answer "?" and a script could not reach the
// command through Find. The host row serves Name, since ParseLine handles host lines before any
// lookup.
constexpr Usage kUsages[] = {
    {Kind::Wait, "wait", "SECONDS", 1, 1},
    {Kind::Frames, "frames", "COUNT", 1, 1},
    {Kind::TouchDown, "touch down", "X Y", 2, 2},
    {Kind::TouchMove, "touch move", "X Y", 2, 2},
    {Kind::TouchUp, "touch up", "X Y", 2, 2},
    {Kind::Drop, "drop", "X", 1, 1},
    {Kind::TapBoard, "tapboard", "X Y", 2, 2},
    {Kind::Tap, "tap", "PATH", 1, 1},
    {Kind::Dump, "dump", "", 0, 0},
    {Kind::Inspect, "inspect", "PATH", 1, 1},
    {Kind::Host, "host", "JSON", 1, 1},
    {Kind::Spawn, "spawn", "VALUE X Y", 3, 3},
    {Kind::Screenshot, "screenshot", "FILE", 1, 1},
    {Kind::Until, "until", "STATE [TIMEOUT_SECONDS]", 1, 2},
    {Kind::Quit, "quit", "", 0, 0},
    {Kind::Option, "option", "NAME [VALUE]", 1, 2},
    {Kind::Key, "key", "NAME", 1, 1},
};

const Usage* Find(std::string_view word) {
    for (const Usage& u : kUsages)
        if (word == u.word) return &u;
    return nullptr;
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

const char* ScriptCommand::Name(Kind kind) {
    for (const Usage& u : kUsages)
        if (u.kind == kind) return u.word;
    return "?";
}

std::optional<ScriptCommand> ScriptParser::ParseLine(std::string_view line, int number, const Options& options,
                                                     std::string* error) {
    auto fail = [&](std::string reason) -> std::optional<ScriptCommand> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    // Callers read an empty error as a line to skip, so a message left from an earlier call would
    // make a blank line look bad.
    if (error) error->clear();
    line = Trim(line);
    if (line.empty() || line.front() == '#') return std::nullopt;

    ScriptCommand cmd;
    cmd.line = number;

    // The host's message is the rest of the line, as it stands.
    if (line.starts_with("host") && (line.size() == 4 || IsBlank(line[4]))) {
        cmd.kind = Kind::Host;
        // Taken before Words can cut the message at a '#' or drop the spacing inside it; only the
        // blanks at either end go.
        cmd.text = std::string(Trim(line.substr(4)));
        if (cmd.text.empty()) return fail("host needs the message to deliver: host JSON");
        return cmd;
    }

    std::vector<std::string_view> words = Words(line);
    if (words.empty()) return std::nullopt;
    std::string word(words.front());
    size_t taken = 1;
    // The phase joins the command word to match the table's spelling: `touch   down 3 4` looks up
    // "touch down", sets taken to 2 and leaves 3 and 4 as arguments.
    if (word == "touch") {
        if (words.size() < 2) return fail("touch needs a phase: touch down|move|up X Y");
        word += " " + std::string(words[1]);
        taken = 2;
        // Looked up here so that a wrong phase is named in the message; the general lookup below
        // would only call 'touch' unknown.
        if (!Find(word)) return fail("touch needs a phase down, move or up, got " + Quoted(words[1]));
    }
    const Usage* usage = Find(word);
    if (!usage) return fail("unknown command " + Quoted(words.front()));
    const std::vector<std::string_view> args(words.begin() + static_cast<std::ptrdiff_t>(taken), words.end());
    const std::string form = std::string(usage->word) + (*usage->args ? std::string(" ") + usage->args : "");
    // From here on args[0] to args[minArgs - 1] exist, and the switch indexes them without looking
    // again; optional ones are tested by size. A lone `drop` reports "drop needs X, got 0 values:
    // drop X".
    if (args.size() < usage->minArgs || args.size() > usage->maxArgs) {
        if (usage->maxArgs == 0) return fail(std::string(usage->word) + " takes no values");
        return fail(std::string(usage->word) + " needs " + usage->args + ", got " + std::to_string(args.size()) +
                    " value" + (args.size() == 1 ? "" : "s") + ": " + form);
    }
    cmd.kind = usage->kind;

    // Fills in the error itself, naming the argument, so a caller that gets false returns nullopt
    // without calling fail. On failure `out` keeps its value.
    auto number_ = [&](size_t i, const char* what, double& out) -> bool {
        auto v = Number(args[i]);
        if (!v) {
            if (error) *error = std::string(usage->word) + " needs a number for " + what + ", got " + Quoted(args[i]);
            return false;
        }
        out = *v;
        return true;
    };

    switch (cmd.kind) {
        case Kind::Wait:
            if (!number_(0, "SECONDS", cmd.a)) return std::nullopt;
            if (cmd.a < 0) return fail("wait needs 0 or more seconds, got " + Quoted(args[0]));
            break;
        case Kind::Frames: {
            auto n = WholeNumber(args[0]);
            if (!n) return fail("frames needs a whole number of frames (0 or more), got " + Quoted(args[0]));
            cmd.count = *n;
            break;
        }
        case Kind::TouchDown:
        case Kind::TouchMove:
        case Kind::TouchUp:
        case Kind::TapBoard:
            // The short circuit reports a bad X before Y is looked at, so the message names the
            // first wrong value.
            if (!number_(0, "X", cmd.a) || !number_(1, "Y", cmd.b)) return std::nullopt;
            break;
        case Kind::Drop:
            if (!number_(0, "X", cmd.a)) return std::nullopt;
            break;
        case Kind::Tap:
        case Kind::Inspect:
        case Kind::Screenshot:
            cmd.text = std::string(args[0]);
            break;
        case Kind::Spawn: {
            // Tested before the values are converted, so a build without spawn gives this reason
            // even when the ball value is bad too.
            if (!options.allowSpawn) return fail("spawn is only available in debug builds");
            auto v = WholeNumber(args[0]);
            // WholeNumber accepts 0, which is no ball value, hence the further test.
            if (!v || *v <= 0 || *v > 1'000'000'000)
                return fail("spawn needs a ball value (a whole number above 0), got " + Quoted(args[0]));
            cmd.count = *v;
            if (!number_(1, "X", cmd.a) || !number_(2, "Y", cmd.b)) return std::nullopt;
            break;
        }
        case Kind::Until:
            cmd.text = std::string(args[0]);
            // With states Menu and Play, `until Pley` fails here and the message lists "Menu,
            // Play". Without this check the typing error would pass as a state name.
            if (!options.states.empty() &&
                std::find(options.states.begin(), options.states.end(), cmd.text) == options.states.end()) {
                std::string known;
                for (const auto& s : options.states) known += (known.empty() ? "" : ", ") + s;
                return fail("until needs a state (" + known + "), got " + Quoted(args[0]));
            }
            // Default timeout, kept when the line has no second word. An explicit one must be
            // above 0, unlike the seconds of wait, where 0 is allowed.
            cmd.a = 30;
            if (args.size() > 1) {
                if (!number_(1, "TIMEOUT_SECONDS", cmd.a)) return std::nullopt;
                if (cmd.a <= 0) return fail("until needs a timeout above 0 seconds, got " + Quoted(args[1]));
            }
            break;
        case Kind::Option:
            if (!options.allowOption) return fail("option is only available in debug builds");
            cmd.text = std::string(args[0]);
            if (args.size() > 1) {
                // The two words become 1 and 0, so `option NAME true` and `option NAME 1` give the
                // same command.
                if (args[1] == "true" || args[1] == "false") {
                    cmd.a = args[1] == "true" ? 1 : 0;
                } else if (auto v = Number(args[1])) {
                    cmd.a = *v;
                } else {
                    return fail("option needs a number (or true or false) for VALUE, got " + Quoted(args[1]));
                }
                // Marks that a value was given: `option NAME 0` and `option NAME` both leave a at
                // 0 and differ only in this count.
                cmd.count = 1;
            }
            break;
        case Kind::Key:
            cmd.text = std::string(args[0]);
            break;
        // Dump and Quit carry no values, and a Host line has already returned above.
        case Kind::Dump:
        case Kind::Quit:
        case Kind::Host:
            break;
    }
    return cmd;
}

ScriptParser::Result ScriptParser::Parse(std::string_view text, const Options& options) {
    Result r;
    int number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        // The last line may lack a newline; find then gives npos, which min turns into the end of
        // the text. "wait 1\nquit" yields the ranges 0 to 6 and 7 to 11.
        const size_t end = std::min(text.find('\n', start), text.size());
        ++number;
        std::string error;
        if (auto cmd = ParseLine(text.substr(start, end - start), number, options, &error)) {
            r.commands.push_back(std::move(*cmd));
        } else if (!error.empty()) {
            // A bad line discards the commands before it, so a failed result holds none that could
            // be run by mistake.
            r.commands.clear();
            r.errorLine = number;
            r.error = std::move(error);
            return r;
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return r;
}

}  // namespace Engine
