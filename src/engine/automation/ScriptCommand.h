#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// One line of an automation script, checked and ready to run.
struct ScriptCommand {
    enum class Kind {
        Wait,        // seconds: a
        Frames,      // count
        TouchDown,   // screen pixels: a, b
        TouchMove,
        TouchUp,
        Drop,        // board x: a
        TapBoard,    // board position: a, b
        Tap,         // text: scene path
        Dump,
        Inspect,     // text: scene path
        Host,        // text: the message, verbatim
        Spawn,       // count: value; board position: a, b
        Screenshot,  // text: file
        Until,       // text: state name; a: timeout in seconds
        Quit,
        Option,      // text: member name; count 1 with the value in a, 0 without one
        Key,         // text: the key's name
    };

    Kind kind = Kind::Quit;
    int line = 0;  // 1-based, for error messages
    double a = 0, b = 0;
    int64_t count = 0;
    std::string text;

    // The command's word as a script spells it ("touch down" for TouchDown).
    static const char* Name(Kind kind);
};

}  // namespace Engine
