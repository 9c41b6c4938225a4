/*
 * Reads lines until ScriptParser::ParseLine gives a command or an error, counting skipped ones so
 * that line numbers match the input. After Bad, the next call goes on with the following line.
 */
#include "engine/automation/ScriptStream.h"

#include <istream>

namespace Engine {

// The stream is held by reference and must outlive this object.
ScriptStream::ScriptStream(std::istream& in, ScriptParser::Options options) : _in(in), _options(std::move(options)) {}

ScriptStream::Status ScriptStream::Next(ScriptCommand& out, int& line, std::string& error) {
    for (std::string text; std::getline(_in, text);) {
        ++_line;
        auto cmd = ScriptParser::ParseLine(text, _line, _options, &error);
        if (cmd) {
            out = std::move(*cmd);
            line = _line;
            return Status::Command;
        }
        if (!error.empty()) {
            line = _line;
            return Status::Bad;
        }
    }
    return Status::End;
}

}  // namespace Engine
