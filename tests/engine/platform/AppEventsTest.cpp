/*
 * Runs the application's pause, focus and quit events through registered handlers and checks that
 * pending settings reach the disk on the way. Handlers and the settings instance are shared by the
 * whole process, so each test opens its own file and takes its pause and focus handlers out again.
 * The results are read back through a separate Settings object, which shows what the file holds
 * and not what is in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/platform/AppEvents.h"

using Engine::AppEvents;
using Engine::Settings;

namespace {
// The process id in the directory name keeps test processes running at the same time out of each
// other's files.
std::filesystem::path SettingsFile(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / ("plumory-appevents-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}
}  // namespace

TEST(AppEvents, PauseFocusAndQuitReachTheirHandlers) {
    std::vector<std::string> log;
    const int pause = AppEvents::OnPause([&](bool p) { log.push_back(p ? "pause" : "resume"); });
    const int focus = AppEvents::OnFocus([&](bool f) { log.push_back(f ? "focus" : "blur"); });
    // Declared before the handler, which captures it by reference and reads it when the event
    // runs, after OnQuit has filled it in.
    int quitId = 0;
    quitId = AppEvents::OnQuit([&] {
        log.push_back("quit");
        AppEvents::Remove(quitId);  // a handler may leave while the event runs
    });
    AppEvents::RaisePause(true);
    AppEvents::RaisePause(true);  // minimised twice is one pause
    AppEvents::RaiseFocus(false);
    AppEvents::RaisePause(false);
    // A setting changed just before the quit is on disk once the quit is through.
    const auto file = SettingsFile("quit.json");
    Settings::OpenInstance(file);
    Settings::Instance().SetInt("sound_on", 1);
    Settings::Instance().SaveSoon();
    AppEvents::RaiseQuit();
    // The handler removed itself during the first quit, so the log gets no second entry.
    AppEvents::RaiseQuit();
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "blur", "resume", "quit"}));
    EXPECT_FALSE(Settings::Instance().WritePending());
    EXPECT_EQ(Settings(file).GetInt("sound_on"), 1);
    EXPECT_FALSE(AppEvents::Paused());
    // These handlers refer to the local log and must be gone before the test returns.
    AppEvents::Remove(pause);
    AppEvents::Remove(focus);
    AppEvents::RaisePause(true);
    AppEvents::RaisePause(false);
    EXPECT_EQ(log.size(), 4u);
}

// Going to the background writes the settings asked for: the game may be killed there.
TEST(AppEvents, GoingToTheBackgroundWritesPendingSettings) {
    const auto file = SettingsFile("pause.json");
    std::filesystem::remove(file);
    Settings::OpenInstance(file);
    const int pause = AppEvents::OnPause([](bool p) {
        if (!p) return;
        Settings::Instance().SetInt("LOGINTIME", 300);
        Settings::Instance().SaveSoon();
    });
    Settings::Instance().SetInt("vibration_on", 0);
    Settings::Instance().SaveSoon();
    AppEvents::RaisePause(true);
    EXPECT_FALSE(Settings::Instance().WritePending());
    // One write holds both the change made before the pause and the one made inside the handler,
    // so it has to come after the handlers have run.
    EXPECT_EQ(Settings::Instance().WritesMade(), 1);
    Settings onDisk(file);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(onDisk.GetInt("vibration_on", -1), 0);
    EXPECT_EQ(onDisk.GetInt("LOGINTIME"), 300);
    // Ends the pause, as a state left paused would swallow the next test's first pause.
    AppEvents::RaisePause(false);
    AppEvents::Remove(pause);
    std::filesystem::remove_all(file.parent_path());
}
