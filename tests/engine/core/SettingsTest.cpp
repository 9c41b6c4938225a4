/*
 * Exercises the key-value store against real files: values are set, saved, and read back through a
 * second store opened on the same path. Loading happens when a store is constructed, so the tests
 * write or damage the file first and then look at the keys, the captured log and the folder's
 * contents. Saving is either direct or asked for with SaveSoon, which leaves the write to the end
 * of the frame or to the moment the store goes away. The tests of the shared instance finish by
 * opening it on another file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, named after the process and the test, so that runs side by
// side do not touch each other's files.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("plumory-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, since several
        // tests compare the folder's full contents.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    fs::path File() const { return _dir / Settings::kFileName; }
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(_dir)) out.push_back(e.path().filename());
        // Directory iteration has no fixed order, so the names are sorted to make comparisons
        // repeatable.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The stream is a temporary, so it is flushed and closed before the call returns and a store
    // opened next sees the full text.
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
    // The first store is gone by now, so these values can only have come from the file.
    Settings s(File());
    EXPECT_EQ(s.GetInt("first_install_pebble_ball"), 1);
    EXPECT_EQ(s.GetFloat("param_ball_bounce"), 0.45f);
    EXPECT_EQ(s.GetString("name"), "玩家 \"one\"");
    EXPECT_FALSE(s.HasKey("gone"));
    // One type per key: read as another type, the default comes back.
    EXPECT_EQ(s.GetFloat("first_install_pebble_ball", -1), -1);
    s.SetFloat("first_install_pebble_ball", 2.5f);
    // Storing a float under the key removed its integer: the default comes back, not the earlier
    // 1.
    EXPECT_EQ(s.GetInt("first_install_pebble_ball", -1), -1);
}

TEST_F(SettingsTest, SaveIsAtomicAndLeavesNoTemporaryFiles) {
    Settings s(File());
    s.SetInt("LOGINTIME", 200);
    ASSERT_TRUE(s.Save());
    s.SetInt("LOGINTIME", 201);
    ASSERT_TRUE(s.Save());
    // Listing the folder, rather than testing for the one file, also catches a temporary left
    // behind by either save.
    EXPECT_EQ(Entries(), std::vector<fs::path>{Settings::kFileName});
    EXPECT_EQ(Settings(File()).GetInt("LOGINTIME"), 201);
}

TEST_F(SettingsTest, AFailedSaveKeepsTheOldFile) {
    Settings s(File());
    s.SetInt("k", 1);
    ASSERT_TRUE(s.Save());
    // A folder in the file's place cannot be replaced by a rename.
    Settings blocked(_dir / "blocked" / Settings::kFileName);
    // The inner entry keeps the folder from being empty, so even removing an empty folder would
    // not clear the way. It is made after the store was constructed, so that loading does not meet
    // it.
    fs::create_directories(_dir / "blocked" / Settings::kFileName / "x");
    LogCapture capture;
    blocked.SetInt("k", 2);
    EXPECT_FALSE(blocked.Save());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Settings: not saved"));
    EXPECT_TRUE(fs::is_directory(_dir / "blocked" / Settings::kFileName / "x"));
    EXPECT_EQ(Settings(File()).GetInt("k"), 1);
}

TEST_F(SettingsTest, UnreadableFilesAreSetAsideNotDeleted) {
    // Covers bad syntax, a wrong top-level type, a wrong value type and an unknown section. The
    // two large numbers fail differently: 99999999999 fits 64 bits but not 32, while
    // 18446744073709551615 is beyond even a signed 64-bit integer and would turn into -1 if it
    // were simply cast.
    const std::vector<std::string> broken = {
        "{ not json",
        "[1, 2]",
        R"({"ints": {"a": "text"}})",
        R"({"ints": {"a": 99999999999}})",
        R"({"ints": {"a": 18446744073709551615}})",
        R"({"colours": {}})",
        "",
    };
    for (const std::string& text : broken) {
        // Starting each round from an empty folder makes the count of one entry below refer to
        // this text alone.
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
    // Refusing a value leaves the earlier one in place instead of clearing the key.
    EXPECT_EQ(s.GetFloat("x"), 1.5f);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "non-finite"));
}

TEST_F(SettingsTest, DataDirectoryDefault) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may stop being valid once the
    // environment is changed.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(DataDirectory::Default(), fs::path("/tmp/xdg/plumory"));
    ::unsetenv("XDG_DATA_HOME");
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(DataDirectory::Default(), fs::path(home) / ".local/share/plumory");
    }
    // Puts the variable back for later tests in the process. If it was not set at the start, the
    // unset above already restored that.
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST_F(SettingsTest, EverythingTheStoreHoldsReadsBackInFull) {
    // The extremes of the type, the smallest subnormal, a fraction with no exact binary form and a
    // negative zero: values that lose something when written with too few digits or read
    // carelessly.
    const float floats[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(), 0.1f, -0.0f, 4.0f};
    {
        Settings s(File());
        s.SetInt("min", INT32_MIN);
        s.SetInt("max", INT32_MAX);
        for (size_t i = 0; i < std::size(floats); ++i) s.SetFloat("f" + std::to_string(i), floats[i]);
        s.SetString("text", "玩家 \"one\"\n\t\\");
        s.SetString("empty", "");
        s.SetInt("键", 7);
        LogCapture capture;
        // What the file could not hold is refused before it is stored.
        s.SetFloat("f0", std::numeric_limits<float>::infinity());
        s.SetFloat("huge", static_cast<float>(std::numeric_limits<double>::infinity()));
        // These bytes never occur in UTF-8. The next value is the two-byte, overlong spelling of a
        // slash, which UTF-8 forbids, and the bad key holds a lead byte with no continuation bytes
        // after it.
        s.SetString("bytes", "\xff\xfe");
        s.SetString("overlong", "\xc0\xaf");
        s.SetInt("bad\xe9key", 1);
        // One line per refusal, three floats or strings more than the two infinities, so none of
        // the five is dropped silently.
        EXPECT_EQ(capture.Lines().size(), 5u);
        ASSERT_TRUE(s.Save());
    }
    LogCapture capture;
    Settings s(File());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front().text;
    EXPECT_EQ(Entries(), std::vector<fs::path>{Settings::kFileName}) << "nothing set aside";
    EXPECT_EQ(s.GetInt("min"), INT32_MIN);
    EXPECT_EQ(s.GetInt("max"), INT32_MAX);
    for (size_t i = 0; i < std::size(floats); ++i) {
        const float back = s.GetFloat("f" + std::to_string(i), 99);
        // Compares bytes because == takes -0.0 and 0.0 as equal. The default of 99 makes a missing
        // key fail as well.
        EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0) << i << ": " << back;
    }
    EXPECT_EQ(s.GetString("text"), "玩家 \"one\"\n\t\\");
    EXPECT_TRUE(s.HasKey("empty"));
    EXPECT_EQ(s.GetInt("键"), 7);
    EXPECT_FALSE(s.HasKey("huge"));
    EXPECT_FALSE(s.HasKey("bytes"));
    EXPECT_FALSE(s.HasKey("overlong"));
}

TEST_F(SettingsTest, AFloatOutOfRangeIsLeftOutAndTheRestOfTheFileKept) {
    // 1e39 is beyond a float; null is how earlier builds wrote a number that was not finite.
    Write(R"({"ints": {"LOGINTIME": 357}, "floats": {"a": 1e39, "b": null, "c": 0.5, "d": -3.5e38}})");
    {
        LogCapture capture;
        Settings s(File());
        EXPECT_EQ(s.GetInt("LOGINTIME"), 357);
        EXPECT_EQ(s.GetFloat("c"), 0.5f);
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_FALSE(s.HasKey("b"));
        // The lowest float is about -3.4e38, so -3.5e38 is out of range on the negative side as
        // 1e39 is on the positive.
        EXPECT_FALSE(s.HasKey("d"));
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"floats/a\" (1e+39) is not a number a float can hold"));
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"floats/b\" (null)"));
        EXPECT_FALSE(capture.Contains(LogLevel::Error, "cannot read"));
        s.SetInt("guide_hand_finished", 1);
        // Saving writes only what was loaded or set, so the entries left out disappear from the
        // file and the next load has nothing to warn about.
        ASSERT_TRUE(s.Save());
    }
    // The next start reads the file the game wrote, all of it.
    LogCapture capture;
    Settings s(File());
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front().text;
    EXPECT_EQ(Entries(), std::vector<fs::path>{Settings::kFileName});
    EXPECT_EQ(s.GetInt("LOGINTIME"), 357);
    EXPECT_EQ(s.GetInt("guide_hand_finished"), 1);
    EXPECT_EQ(s.GetFloat("c"), 0.5f);
}

// Changes asked to be saved during a frame go to disk in one write at its end; a frame with none
// writes nothing.
TEST_F(SettingsTest, ABurstOfChangesInAFrameIsWrittenOnce) {
    Runtime runtime;
    Settings::OpenInstance(File());
    Settings& s = Settings::Instance();
    runtime.AddHook(FramePhase::Update, [&s] {
        // The hook runs in the later frames too; this guard makes them frames without changes,
        // which the write count relies on.
        if (s.HasKey("sound_on")) return;
        s.SetInt("first_install_pebble_ball", 1);
        s.SaveSoon();
        s.SetInt("sound_on", 1);
        s.SaveSoon();
        s.SetInt("vibration_on", 1);
        s.SaveSoon();
    });
    runtime.Frame(1.0 / 60);
    // Three requests fall in one frame and share one write, which includes the change made after
    // the first two requests.
    EXPECT_EQ(s.WritesMade(), 1);
    EXPECT_FALSE(s.WritePending());
    EXPECT_FALSE(s.Dirty());
    {
        Settings onDisk(File());
        EXPECT_EQ(onDisk.GetInt("first_install_pebble_ball"), 1);
        EXPECT_EQ(onDisk.GetInt("sound_on"), 1);
        EXPECT_EQ(onDisk.GetInt("vibration_on"), 1);
    }
    runtime.RunFrames(3);
    EXPECT_EQ(s.WritesMade(), 1);
    EXPECT_EQ(Entries(), std::vector<fs::path>{Settings::kFileName});
    Settings::OpenInstance(_dir / "other.json");
}

// A change asked to be saved is on disk however the store goes away before the frame ends: the
// game's store reopened elsewhere, or a store of its own closed.
TEST_F(SettingsTest, APendingWriteIsMadeWhenTheStoreGoesAway) {
    Settings::OpenInstance(File());
    Settings::Instance().SetInt("guide_hand_finished", 1);
    Settings::Instance().SaveSoon();
    // Opening the instance elsewhere has to write the pending change to the old path first, as no
    // frame runs here to do it.
    Settings::OpenInstance(_dir / "other.json");
    EXPECT_EQ(Settings(File()).GetInt("guide_hand_finished"), 1);
    {
        Settings s(File());
        s.SetInt("LOGINTIME", 12);
        s.SaveSoon();
    }
    EXPECT_EQ(Settings(File()).GetInt("LOGINTIME"), 12);
    // Changes nobody asked to save stay in memory, as before.
    {
        Settings s(File());
        s.SetInt("LOGINTIME", 13);
    }
    // The destructor writes when a save was asked for, not merely because there are changes, so 13
    // is lost and 12 stays.
    EXPECT_EQ(Settings(File()).GetInt("LOGINTIME"), 12);
}

// A write at the end of a frame that fails is logged as a direct Save's failure is, keeps the old
// file and the changes, is not retried every frame, and the next Save tries again.
TEST_F(SettingsTest, AFailedPendingWriteIsReportedAndTheChangesKept) {
    Runtime runtime;
    const fs::path blockedFile = _dir / "blocked" / Settings::kFileName;
    // Opened before the folder exists, so the store starts empty and the obstacle is met by the
    // write alone.
    Settings::OpenInstance(blockedFile);
    // A folder in the file's place cannot be replaced by a rename.
    fs::create_directories(blockedFile / "x");
    Settings& s = Settings::Instance();
    LogCapture capture;
    s.SetInt("k", 2);
    s.SaveSoon();
    runtime.Frame(1.0 / 60);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Settings: not saved"));
    // A failed attempt counts as a write made, so this number staying at 1 over the next three
    // frames shows there was no retry.
    EXPECT_EQ(s.WritesMade(), 1);
    EXPECT_TRUE(s.Dirty());
    EXPECT_EQ(s.GetInt("k"), 2);
    EXPECT_TRUE(fs::is_directory(blockedFile / "x"));
    runtime.RunFrames(3);
    EXPECT_EQ(s.WritesMade(), 1);
    fs::remove_all(blockedFile);
    // With the obstacle gone, the value kept in memory reaches the disk without being set again.
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(Settings(blockedFile).GetInt("k"), 2);
    Settings::OpenInstance(_dir / "other.json");
}
