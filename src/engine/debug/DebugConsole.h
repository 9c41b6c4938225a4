#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/debug/DebugConsoleInput.h"
#include "engine/debug/DebugLogBuffer.h"
#include "engine/debug/DebugOptionRegistry.h"

struct SDL_Window;
union SDL_Event;

namespace Engine {

// The in-game debug console of debug builds, drawn with Dear ImGui over the game's frame in the
// window. Its options page lists the registered options by category; its log page shows the
// last lines of the engine log with their colour tags as colours, filterable by text. F1 or the
// backquote key opens and closes it, and on a touch screen a tap with three fingers. While open
// it takes the pointer and the keyboard only over its own windows. Release builds have none of
// it: every call below is compiled out.
class DebugConsole {
public:
    enum class Page { Options, Log };

    static DebugConsole& Instance();

    // The application entry's call in debug builds: from now on the console keeps the log and
    // the window's hooks act. Before it, the console does nothing.
    void Init();
    bool Initialised() const { return _initialised; }

    DebugOptionRegistry& Options() { return DebugOptionRegistry::Instance(); }
    DebugLogBuffer& LogLines() { return _log; }

    bool IsOpen() const { return _open; }
    void SetOpen(bool open);
    void Toggle() { SetOpen(!_open); }
    Page CurrentPage() const { return _page; }
    void ShowPage(Page page);
    static const char* PageName(Page page);

    // ---- the window's side (engine/platform)
    // The window the console draws in, the game's screen size (the frame the console is laid out
    // in), and the window-to-screen mapping (window pixels from the top-left to screen pixels
    // with y up, as the game's pointers use).
    void AttachWindow(SDL_Window* window, int screenWidth, int screenHeight,
                      std::function<Vec2(float wx, float wy)> windowToScreen);
    // Before the window's GL context goes.
    void DetachWindow();
    // True when the console takes the event and the game must not see it.
    bool HandleEvent(const SDL_Event& event);
    // Draws the console, when open, into the bound framebuffer after the game's frame.
    void Draw();

private:
    DebugConsole() = default;
    bool EnsureImGui();
    void ShutdownImGui();
    Vec2 ToConsole(float wx, float wy) const;
    void DrawOptionsPage();
    void DrawLogPage();
    void DrawMember(const DebugOption& member, float& rowX);

    bool _initialised = false;
    bool _open = false;
    Page _page = Page::Options;
    bool _pageRequested = false;
    DebugLogBuffer _log;
    DebugConsoleInput _input;
    bool _pressedSinceFrame = false;

    SDL_Window* _window = nullptr;
    int _screenWidth = 0, _screenHeight = 0;
    std::function<Vec2(float, float)> _windowToScreen;
    bool _imgui = false, _imguiFailed = false;
    float _scale = 1;

    std::string _filter;
    std::string _cachedFilter;
    uint64_t _cachedNumber = UINT64_MAX;
    std::vector<DebugLogBuffer::Line> _cachedLines;
    bool _followLog = true;
};

}  // namespace Engine
