#pragma once

// Runs the real plumory executable headless with a script and reads what it printed: the JSON
// lines on standard output, the log on standard error, the exit code.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Scenario {

using Json = nlohmann::json;

struct Result {
    int code = -1;
    std::vector<Json> dumps;  // every JSON line, in order
    std::string log;          // standard error
    std::string out;          // standard output as printed
    const Json& Last() const { return dumps.back(); }
};

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The first node named `name` in a dump's or inspect's node tree, depth first; null when none is.
inline Json FindNamed(const Json& node, const std::string& name) {
    if (node.value("name", "") == name) return node;
    for (const auto& c : node["children"]) {
        Json found = FindNamed(c, name);
        if (!found.is_null()) return found;
    }
    return nullptr;
}

inline std::vector<std::string> DefaultArgs() { return {"--seed", "7", "--now", "2026-12-23T10:00:00"}; }

// The stored settings of a player who has seen the first-run guides.
inline std::string GuideSeenSettings() {
    return R"({"ints": {"guide_hand_finished": 1, "guide_ball_finished": 1}, "floats": {}, "strings": {}})";
}

// Runs the game with `base`/data as its data directory; headless unless `window` is set. Unless
// `guideSeen` is false, a data directory without stored settings gets those of a player past the
// first-run guides, whose popups would otherwise cover the board at the level start.
inline Result Run(const std::filesystem::path& base, const std::string& script,
                  const std::vector<std::string>& args = DefaultArgs(), bool window = false, bool guideSeen = true) {
    std::filesystem::create_directories(base / "data");
    if (guideSeen && !std::filesystem::exists(base / "data" / "settings.json"))
        WriteText(base / "data" / "settings.json", GuideSeenSettings());
    const auto scriptFile = base / "script.txt";
    WriteText(scriptFile, script);
    std::string command = "'" + std::string(PLUMORY_BIN) + "'" + (window ? "" : " --headless") + " --data-dir '" +
                          (base / "data").string() +
                          "' --script '" + scriptFile.string() + "'";
    for (const auto& a : args) command += " '" + a + "'";
    command += " >'" + (base / "out.txt").string() + "' 2>'" + (base / "err.txt").string() + "' </dev/null";
    const int status = std::system(command.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(base / "out.txt");
    r.log = ReadText(base / "err.txt");
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        auto j = Json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "standard output holds only JSON lines, got: " << line;
        if (!j.is_discarded()) r.dumps.push_back(std::move(j));
    }
    return r;
}

// A folder of its own for each test: data/ is the game's data directory.
class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        _base = std::filesystem::temp_directory_path() /
                ("plumory-scenario-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_base);
        std::filesystem::create_directories(Data());
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(_base);
    }

    std::filesystem::path Data() const { return _base / "data"; }
    std::filesystem::path SaveFile() const { return Data() / "pebble_saved_user_data.bin"; }

    // Runs the game on `script` with a fixed seed and start date unless `args` says otherwise.
    Result Play(const std::string& script, const std::vector<std::string>& args = DefaultArgs());

    // The simulated balls on the board, left out the ones merging away.
    static std::vector<Json> Board(const Json& dump) {
        std::vector<Json> out;
        for (const auto& b : dump["balls"])
            if (b["simulated"] && !b["willDisposed"]) out.push_back(b);
        return out;
    }

    std::filesystem::path _base;
};

// The shipped configuration, read the way a player would look it up.
inline const Json& GameConfig() {
    static const Json config = Json::parse(ReadText(std::string(PLUMORY_SOURCE_DIR) + "/assets/resources/GameConfig.json"));
    return config;
}

inline float Radius(int value) {
    for (const auto& row : GameConfig()["balls"]["datas"])
        if (row["value"] == value) return row["radius"].get<float>();
    ADD_FAILURE() << "no ball of value " << value;
    return 0;
}

// The top of the floor in board units, measured once by dropping a ball and letting it settle.
inline float FloorTop() {
    static const float top = [] {
        const auto base = std::filesystem::temp_directory_path() / ("plumory-scenario-" + std::to_string(::getpid()) + "-floor");
        std::filesystem::remove_all(base);
        const Result r = Run(base, "until Playing\ndrop 0\nwait 3\ndump\n");
        std::filesystem::remove_all(base);
        EXPECT_EQ(r.code, 0) << r.log;
        if (r.dumps.empty()) return 0.0f;
        for (const auto& b : r.Last()["balls"])
            if (b["simulated"]) return b["y"].get<float>() - 0.96f * Radius(b["value"]);  // the collider's radius
        ADD_FAILURE() << "the dropped ball is not on the board: " << r.out;
        return 0.0f;
    }();
    return top;
}

inline Result GameRun::Play(const std::string& script, const std::vector<std::string>& args) {
    return Scenario::Run(_base, script, args);
}

}  // namespace Scenario
