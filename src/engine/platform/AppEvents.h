#pragma once

#include <functional>

namespace Engine {

// The application's life as the platform reports it: pause and resume (the app went to the
// background or the window was minimised), focus, and quit. The game subscribes; the window
// (or a test) raises them.
class AppEvents {
public:
    using PauseHandler = std::function<void(bool paused)>;
    using FocusHandler = std::function<void(bool focused)>;
    using QuitHandler = std::function<void()>;

    static int OnPause(PauseHandler handler);
    static int OnFocus(FocusHandler handler);
    static int OnQuit(QuitHandler handler);
    static void Remove(int id);

    static void RaisePause(bool paused);
    static void RaiseFocus(bool focused);
    // Once per process; later calls do nothing.
    static void RaiseQuit();
    static bool Paused();
};

}  // namespace Engine
