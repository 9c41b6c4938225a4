#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/automation/ScriptCommand.h"
#include "engine/core/Debug.h"

namespace Engine {

// Reads an automation script: one command a line, blank lines and comments skipped. A line whose
// first visible character is '#' is a comment, and so is everything from a '#' that follows a
// blank, except on a `host` line, whose message runs verbatim to the end of the line (a message
// may well hold a '#'). The whole text is checked before anything runs, so that a bad line
// stops a run before its first frame rather than halfway through.
class ScriptParser {
public:
    struct Options {
        // `spawn` sets up boards that play could not reach; only debug builds take it.
        bool allowSpawn = IsDebugBuild();
        // `option` runs the debug console's options, which only debug builds have.
        bool allowOption = IsDebugBuild();
        // The names `until` may wait for; empty takes any single word.
        std::vector<std::string> states;
    };

    struct Result {
        std::vector<ScriptCommand> commands;
        int errorLine = 0;  // 1-based; 0 when the script is good
        std::string error;  // the reason, without the line number
        bool Ok() const { return error.empty(); }
    };

    static Result Parse(std::string_view text, const Options& options);
    static Result Parse(std::string_view text) { return Parse(text, Options{}); }
    // One line; none for a blank or comment line and for a bad one (then `error` says why).
    static std::optional<ScriptCommand> ParseLine(std::string_view line, int number, const Options& options,
                                                  std::string* error);
};

}  // namespace Engine
