#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/AppEvents.h"

using Engine::AppEvents;

TEST(AppEvents, PauseFocusAndQuitReachTheirHandlers) {
    std::vector<std::string> log;
    const int pause = AppEvents::OnPause([&](bool p) { log.push_back(p ? "pause" : "resume"); });
    const int focus = AppEvents::OnFocus([&](bool f) { log.push_back(f ? "focus" : "blur"); });
    int quitId = 0;
    quitId = AppEvents::OnQuit([&] {
        log.push_back("quit");
        AppEvents::Remove(quitId);  // a handler may leave while the event runs
    });
    AppEvents::RaisePause(true);
    AppEvents::RaisePause(true);  // minimised twice is one pause
    AppEvents::RaiseFocus(false);
    AppEvents::RaisePause(false);
    AppEvents::RaiseQuit();
    AppEvents::RaiseQuit();
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "blur", "resume", "quit"}));
    EXPECT_FALSE(AppEvents::Paused());
    AppEvents::Remove(pause);
    AppEvents::Remove(focus);
    AppEvents::RaisePause(true);
    AppEvents::RaisePause(false);
    EXPECT_EQ(log.size(), 4u);
}
