// Every #include under src/ against the layer table of docs/architecture.md.

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// CheckTree looks in forbidden before allowed, so a header named there is refused even where its
// folder is permitted.
struct LayerTable {
    std::map<std::string, std::vector<std::string>> allowed;    // folder -> folders or prefixes
    std::map<std::string, std::set<std::string>> forbidden;     // folder -> headers
};

// The rows between "<!-- NAME: begin -->" and "<!-- NAME: end -->": the first cell's name in
// backquotes, then every backquoted name of the second cell.
std::map<std::string, std::vector<std::string>> ReadRows(const std::string& text, const std::string& name) {
    std::map<std::string, std::vector<std::string>> rows;
    const std::string begin = "<!-- " + name + ": begin -->", end = "<!-- " + name + ": end -->";
    const size_t from = text.find(begin), to = text.find(end);
    // A missing marker, or an end marker ahead of the begin marker, gives an empty map and no
    // error. The minimum row count in the last test is what notices a lost table.
    if (from == std::string::npos || to == std::string::npos || to < from) return rows;
    std::istringstream lines(text.substr(from, to - from));
    const std::regex quoted("`([^`]+)`");
    for (std::string line; std::getline(lines, line);) {
        // Data rows are told apart by their opening pipe, space and backquote, which drops the
        // marker, the heading row and the dashes.
        if (line.rfind("| `", 0) != 0) continue;
        // Searching from 1 steps over the leading pipe, so split is the pipe that closes the first
        // cell; a data row needs that second pipe.
        const size_t split = line.find('|', 1);
        const std::string first = line.substr(0, split), rest = line.substr(split);
        std::smatch m;
        if (!std::regex_search(first, m, quoted)) continue;
        // The entry is created before any name is read, so a row with an empty second cell, like
        // engine/core in the fixture, still makes its folder known. A folder written on two rows
        // gathers both lists.
        auto& list = rows[m[1]];
        // The iterator holds positions inside rest, which therefore has to be a named string that
        // outlives the loop.
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), quoted); it != std::sregex_iterator(); ++it)
            list.push_back((*it)[1]);
    }
    return rows;
}

LayerTable ReadTable(const std::string& markdown) {
    LayerTable table;
    table.allowed = ReadRows(markdown, "layering");
    for (auto& [folder, headers] : ReadRows(markdown, "forbidden"))
        table.forbidden[folder] = std::set<std::string>(headers.begin(), headers.end());
    return table;
}

// The layer a path under src/ belongs to: "engine/core", "framework/res", "gameplay", "main.cpp".
std::string LayerOf(const std::string& path) {
    const size_t a = path.find('/');
    // A file directly under src/ is its own layer and needs a row under its file name.
    if (a == std::string::npos) return path;
    const std::string top = path.substr(0, a);
    if (top != "engine" && top != "framework") return top;
    // These two folders are split one level deeper. A file directly inside one of them has no
    // second slash and its whole path is the layer.
    const size_t b = path.find('/', a + 1);
    return b == std::string::npos ? path : path.substr(0, b);
}

// An entry covers the layer of that name and those below it. The added slash makes "engine" match
// "engine/ui" but not a folder called "engineering".
bool Allows(const std::vector<std::string>& allowed, const std::string& layer) {
    for (const auto& a : allowed)
        if (layer == a || layer.rfind(a + "/", 0) == 0) return true;
    return false;
}

// One line per forbidden include: "src/<file>:<line>: <layer> may not include <header>".
std::vector<std::string> CheckTree(const fs::path& src, const LayerTable& table) {
    std::vector<std::string> faults;
    // Only quoted includes match, with blanks allowed around the hash, so "#include <vector>" is
    // passed over.
    const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(src))
        if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp"))
            files.push_back(e.path());
    // Directory iteration has no fixed order; sorting keeps the report stable, and the first test
    // compares it as an ordered list.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string rel = fs::relative(file, src).generic_string();
        const std::string layer = LayerOf(rel);
        const auto row = table.allowed.find(layer);
        // A file without a row gives one fault and its includes are not read: economy/F.h is
        // reported once, not again for gameplay/E.h.
        if (row == table.allowed.end()) {
            faults.push_back("src/" + rel + ": the folder " + layer + " has no row in the layer table");
            continue;
        }
        std::ifstream in(file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string header = m[1];
            if (header.find('/') == std::string::npos) continue;  // a file beside this one
            const std::string where = "src/" + rel + ":" + std::to_string(number) + ": ";
            // The continue below keeps an include to one fault at most. In the fixture gameplay
            // may include config, yet config/Secret.h is refused here.
            if (auto f = table.forbidden.find(layer); f != table.forbidden.end() && f->second.count(header)) {
                faults.push_back(where + layer + " never includes " + header);
                continue;
            }
            const std::string target = LayerOf(header);
            if (target != layer && !Allows(row->second, target))
                faults.push_back(where + layer + " may not include " + header);
        }
    }
    return faults;
}

// A file that cannot be opened gives an empty string, and so an empty table.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, closed at the end of its statement, so the text is on disk before
// CheckTree reads it.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

const char* kFixtureTable = R"(
<!-- layering: begin -->
| folder | may include |
|---|---|
| `engine/core` | |
| `engine/ui` | `engine/core` |
| `config` | `engine` |
| `gameplay` | `engine` `config` |
<!-- layering: end -->
<!-- forbidden: begin -->
| folder | never includes |
|---|---|
| `gameplay` | `config/Secret.h` |
<!-- forbidden: end -->
)";

}  // namespace

TEST(Layering, TheTableFindsEveryKindOfFault) {
    const fs::path dir = fs::temp_directory_path() / ("plumory-layering-" + std::to_string(::getpid()));
    // The process id keeps parallel runs apart; this clears what an earlier run with the same id
    // left behind.
    fs::remove_all(dir);
    const fs::path src = dir / "src";
    Write(src / "engine/core/A.h", "#include \"engine/core/B.h\"\n#include <vector>\n");
    Write(src / "engine/core/B.h", "#include \"engine/ui/C.h\"\n");                 // up a layer
    Write(src / "engine/ui/C.h", "#include \"engine/core/A.h\"\n#include \"Near.h\"\n");
    Write(src / "config/D.cpp", "#include \"engine/ui/C.h\"\n\n  #  include \"gameplay/E.h\"\n");
    Write(src / "gameplay/E.h", "#include \"config/D.h\"\n#include \"config/Secret.h\"\n");
    Write(src / "economy/F.h", "#include \"gameplay/E.h\"\n");                       // no row
    const auto faults = CheckTree(src, ReadTable(kFixtureTable));
    const std::vector<std::string> expected = {
        "src/config/D.cpp:3: config may not include gameplay/E.h",
        "src/economy/F.h: the folder economy has no row in the layer table",
        "src/engine/core/B.h:1: engine/core may not include engine/ui/C.h",
        "src/gameplay/E.h:2: gameplay never includes config/Secret.h",
    };
    EXPECT_EQ(faults, expected);
    fs::remove_all(dir);
}

TEST(Layering, EveryIncludeUnderSrcKeepsToTheWrittenTable) {
    const fs::path root = PLUMORY_SOURCE_DIR;
    const LayerTable table = ReadTable(ReadFile(root / "docs/architecture.md"));
    // An empty table would report each source file as lacking a row; stopping here names the one
    // cause instead.
    ASSERT_GE(table.allowed.size(), 20u) << "docs/architecture.md lost its layer table";
    const auto faults = CheckTree(root / "src", table);
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}
