#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/ToolPaths.h"

namespace ToolTest {

struct RunResult {
    int exitCode = -1;
    std::string errors;  // what the tool wrote to stderr
};

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs one of the build's tools. Leak reports are off because the font and SVG libraries keep
// process-long caches under the sanitizer build.
inline RunResult RunTool(const std::string& tool, const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    std::filesystem::create_directories(scratch);
    const auto errFile = scratch / "stderr.txt";
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + Quote(std::string(PLUMORY_TOOLS_DIR) + "/" + tool);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>" + Quote(errFile.string());
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.errors = ss.str();
    return r;
}

inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A fresh folder per test under the system's temporary folder.
inline std::filesystem::path Scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("plumory-tools-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::filesystem::path BuiltAssets() { return PLUMORY_BUILT_ASSETS; }
inline std::filesystem::path ArtDir() { return PLUMORY_ART_DIR; }

}  // namespace ToolTest
