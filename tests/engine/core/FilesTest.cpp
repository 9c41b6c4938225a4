#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Clock.h"
#include "engine/core/Files.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("plumory-files-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        Clock::UseSystem();
        fs::remove_all(_dir);
    }
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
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
    std::set<std::string> texts;
    for (const fs::path& name : names) texts.insert(Read(name));
    for (int k = 0; k < 150; ++k) EXPECT_TRUE(texts.count("damaged " + std::to_string(k))) << k;
}
