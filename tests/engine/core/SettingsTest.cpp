#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("plumory-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    fs::path File() const { return _dir / Settings::kFileName; }
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(_dir)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    void Write(const std::string& text) { std::ofstream(File()) << text; }
    fs::path _dir;
};

}  // namespace

TEST_F(SettingsTest, RoundTrip) {
    {
        Settings s(File());
        EXPECT_FALSE(s.HasKey("first_install_pebble_ball"));
        EXPECT_EQ(s.GetInt("first_install_pebble_ball"), 0);
        EXPECT_EQ(s.GetFloat("param_gravity_scale", 4.0f), 4.0f);
        s.SetInt("first_install_pebble_ball", 1);
        s.SetFloat("param_ball_bounce", 0.45f);
        s.SetString("name", "玩家 \"one\"");
        s.SetInt("gone", 3);
        s.DeleteKey("gone");
        ASSERT_TRUE(s.Save());
    }
    Settings s(File());
    EXPECT_EQ(s.GetInt("first_install_pebble_ball"), 1);
    EXPECT_EQ(s.GetFloat("param_ball_bounce"), 0.45f);
    EXPECT_EQ(s.GetString("name"), "玩家 \"one\"");
    EXPECT_FALSE(s.HasKey("gone"));
    // One type per key: read as another type, the default comes back.
    EXPECT_EQ(s.GetFloat("first_install_pebble_ball", -1), -1);
    s.SetFloat("first_install_pebble_ball", 2.5f);
    EXPECT_EQ(s.GetInt("first_install_pebble_ball", -1), -1);
}

TEST_F(SettingsTest, SaveIsAtomicAndLeavesNoTemporaryFiles) {
    Settings s(File());
    s.SetInt("LOGINTIME", 200);
    ASSERT_TRUE(s.Save());
    s.SetInt("LOGINTIME", 201);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Entries(), std::vector<fs::path>{Settings::kFileName});
    EXPECT_EQ(Settings(File()).GetInt("LOGINTIME"), 201);
}

TEST_F(SettingsTest, AFailedSaveKeepsTheOldFile) {
    Settings s(File());
    s.SetInt("k", 1);
    ASSERT_TRUE(s.Save());
    // A folder in the file's place cannot be replaced by a rename.
    Settings blocked(_dir / "blocked" / Settings::kFileName);
    fs::create_directories(_dir / "blocked" / Settings::kFileName / "x");
    LogCapture capture;
    blocked.SetInt("k", 2);
    EXPECT_FALSE(blocked.Save());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Settings: not saved"));
    EXPECT_TRUE(fs::is_directory(_dir / "blocked" / Settings::kFileName / "x"));
    EXPECT_EQ(Settings(File()).GetInt("k"), 1);
}

TEST_F(SettingsTest, UnreadableFilesAreSetAsideNotDeleted) {
    const std::vector<std::string> broken = {
        "{ not json",
        "[1, 2]",
        R"({"ints": {"a": "text"}})",
        R"({"ints": {"a": 99999999999}})",
        R"({"colours": {}})",
        "",
    };
    for (const std::string& text : broken) {
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        Write(text);
        LogCapture capture;
        Settings s(File());
        EXPECT_FALSE(s.HasKey("a")) << text;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot read")) << text;
        const auto entries = Entries();
        ASSERT_EQ(entries.size(), 1u) << text;
        EXPECT_TRUE(entries[0].string().starts_with(std::string(Settings::kFileName) + ".bad-")) << text;
        std::ifstream aside(_dir / entries[0]);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text) << "kept as it was";
        // The store works from empty and saves a good file again.
        s.SetInt("a", 1);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(Settings(File()).GetInt("a"), 1);
    }
}

TEST_F(SettingsTest, NonFiniteFloatsAreRefused) {
    Settings s(File());
    s.SetFloat("x", 1.5f);
    LogCapture capture;
    s.SetFloat("x", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s.GetFloat("x"), 1.5f);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "non-finite"));
}

TEST_F(SettingsTest, DataDirectoryDefault) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(DataDirectory::Default(), fs::path("/tmp/xdg/plumory"));
    ::unsetenv("XDG_DATA_HOME");
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(DataDirectory::Default(), fs::path(home) / ".local/share/plumory");
    }
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}
