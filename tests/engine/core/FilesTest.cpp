/*
 * Checks the file helpers against a real directory: setting damaged files aside, clearing
 * temporary files left by interrupted saves, atomic writing and whole-file reading. The fixture
 * gives each test its own empty directory and removes it afterwards. The cases about locks rely on
 * flock, with which a running save marks its temporary file as in use.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Files.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // directory.
        _dir = fs::temp_directory_path() / ("plumory-files-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a directory from an earlier run that died may still be here.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        // The simulated clock is global and would otherwise leak into the next test.
        Clock::UseSystem();
        fs::remove_all(_dir);
    }
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    // A failed read becomes a marker text, so a comparison fails with a readable message instead
    // of touching an empty optional.
    static std::string Read(const fs::path& file) { return Files::ReadAll(file).value_or("<unreadable>"); }
    fs::path _dir;
};

}  // namespace

TEST_F(FilesTest, SetAsideNeverReusesANameWhenTheClockStandsStill) {
    // Every start of a run with one simulated date sets aside at the same time.
    Clock::Simulate(Clock::ToUtcMilliseconds(2026, 12, 23, 10));
    const fs::path file = _dir / "save.bin";
    std::set<fs::path> names;
    for (int i = 0; i < 150; ++i) {
        Write(file, "damaged " + std::to_string(i));
        const auto aside = Files::SetAside(file);
        ASSERT_TRUE(aside) << "start " << i;
        // insert reports false in second when the name was already in the set, which is how a
        // reused name shows.
        EXPECT_TRUE(names.insert(*aside).second) << aside->string();
        EXPECT_FALSE(fs::exists(file));
    }
    // Every damaged file is still there, as it was.
    int i = 0;
    for (const fs::path& name : names) {
        EXPECT_TRUE(name.filename().string().starts_with("save.bin.bad-")) << name;
        ++i;
    }
    EXPECT_EQ(i, 150);
    // Distinct names alone would not prove that no content was lost. The 150 different texts must
    // all be found again.
    std::set<std::string> texts;
    for (const fs::path& name : names) texts.insert(Read(name));
    for (int k = 0; k < 150; ++k) EXPECT_TRUE(texts.count("damaged " + std::to_string(k))) << k;
}

TEST_F(FilesTest, LeftoversOfKilledSavesAreRemovedButNotAFileASaveHolds) {
    // What a kill between the temporary write and the rename leaves behind.
    const std::vector<std::string> leftovers = {".pebble_saved_user_data.bin.tmp-a1B2c3", ".settings.json.tmp-ZZZZZZ"};
    // Not of that pattern: kept.
    const std::vector<std::string> others = {"pebble_saved_user_data.bin", "notes.tmp-abcdef", ".settings.json.tmp-abc",
                                             ".settings.json.tmp-abc-de", ".hidden", "pebble_saved_user_data.bin.bad-1"};
    for (const auto& name : leftovers) Write(_dir / name, "half a rec");
    for (const auto& name : others) Write(_dir / name, "keep");
    // The name fits the pattern, but only files may be removed, so this directory has to stay.
    fs::create_directory(_dir / ".folder.tmp-qwerty");
    // A save that is running holds its temporary file locked.
    const fs::path running = _dir / ".settings.json.tmp-Run123";
    Write(running, "being written");
    const int held = ::open(running.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the open file description, so the helper's own open of this file
    // conflicts with it even within one process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    auto removed = Files::RemoveStaleTemporaries(_dir);
    // Directory listings come in no fixed order, so the result is sorted before it is compared.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<fs::path>{_dir / leftovers[0], _dir / leftovers[1]}));
    for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(_dir / name)) << name;
    for (const auto& name : others) EXPECT_EQ(Read(_dir / name), "keep") << name;
    EXPECT_TRUE(fs::is_directory(_dir / ".folder.tmp-qwerty"));
    EXPECT_EQ(Read(running), "being written");
    ::close(held);
    EXPECT_EQ(Files::RemoveStaleTemporaries(_dir), std::vector<fs::path>{running}) << "once the save is gone, its file is a leftover too";

    // A save writes through its own lock and leaves nothing behind.
    ASSERT_TRUE(Files::WriteAtomic(_dir / "settings.json", "{}"));
    EXPECT_TRUE(Files::RemoveStaleTemporaries(_dir).empty());
    EXPECT_EQ(Read(_dir / "settings.json"), "{}");
}

TEST_F(FilesTest, AFolderIsNotReadAsAnEmptyFile) {
    fs::create_directory(_dir / "save.bin");
    std::string why;
    EXPECT_FALSE(Files::ReadAll(_dir / "save.bin", &why));
    EXPECT_EQ(why, "it is a directory, not a file");
    Write(_dir / "empty", "");
    // An empty file reads as a present but empty string, which keeps it apart from a failed read,
    // where the optional holds nothing.
    EXPECT_EQ(Files::ReadAll(_dir / "empty"), std::string());
}

TEST_F(FilesTest, ReadsWholeFilesOfAnySizeAndFilesThatGiveNoSize) {
    // The extra 17 bytes make the size no multiple of a usual buffer, so the last chunk is a short
    // one. The pattern repeats every 251 bytes, so chunks that are swapped or repeated would show.
    std::string big(3 * 1024 * 1024 + 17, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
    Write(_dir / "big.bin", big);
    EXPECT_EQ(Files::ReadAll(_dir / "big.bin"), big);
    // /proc files report a size of 0 and still hold text.
    const auto status = Files::ReadAll("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Name:"), std::string::npos);
    EXPECT_EQ(status->back(), '\n');
    std::string why;
    EXPECT_FALSE(Files::ReadAll(_dir / "missing.bin", &why));
    EXPECT_NE(why.find("cannot open"), std::string::npos) << why;
}
