#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"

namespace Game {

// What the plumory executable was asked to do.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<std::string> dataDir;
    std::optional<int64_t> frames;
    std::optional<uint64_t> seed;
    int screenWidth = 1080;
    int screenHeight = 2340;
    std::optional<std::string> screenshot;
    std::optional<std::string> fontFile;  // --font FILE: the font for every label
    std::optional<std::string> assetsDir;    // --assets DIR: another asset root
    std::optional<std::string> checkAssets;  // --check-assets DIR: validate and exit
    std::optional<std::string> script;       // --script FILE: automation commands ("-": stdin)
    bool interactive = false;                // --interactive: stdin's commands run as they arrive
    std::optional<Engine::DateTime> now;     // --now: the simulated wall clock starts here (local)

    // "2026-12-23T10:00:00" as a local date-time; none when it is not one (or not a real date).
    static std::optional<Engine::DateTime> ParseLocalDateTime(const std::string& text);

    struct Result;
    // Parses argv (without the program name). Accepts "--flag value" and "--flag=value".
    static Result Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

struct CommandLine::Result {
    CommandLine options;
    // Empty when the arguments were good; otherwise one line naming the bad flag or value.
    std::string error;
    bool Ok() const { return error.empty(); }
};

}  // namespace Game
