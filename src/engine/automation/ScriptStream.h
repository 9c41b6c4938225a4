#pragma once

#include <iosfwd>
#include <string>

#include "engine/automation/ScriptCommand.h"
#include "engine/automation/ScriptParser.h"

namespace Engine {

// Script commands read one line at a time, as they arrive, from a stream: an interactive run,
// where a program writes a command, reads what the game answers and then decides the next.
// Each line is checked as a script's lines are; blank and comment lines are skipped.
class ScriptStream {
public:
    enum class Status { Command, End, Bad };

    ScriptStream(std::istream& in, ScriptParser::Options options);

    // Waits for the next command. `End` at the end of the input; `Bad` for a line that is not
    // a command, with `line` (1-based) and `error` saying why.
    Status Next(ScriptCommand& out, int& line, std::string& error);

private:
    std::istream& _in;
    ScriptParser::Options _options;
    int _line = 0;
};

}  // namespace Engine
