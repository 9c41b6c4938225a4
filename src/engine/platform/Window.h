#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"

struct SDL_Window;

namespace Engine {

class GLRenderer;

enum class PointerPhase { Down, Move, Up, Cancel };

// The desktop window: an SDL window with an OpenGL 3.3 context showing the phone's screen. The
// game draws at the screen's real pixel size; the window shows it scaled down to fit the desktop
// (and letterboxed when resized to another shape). Mouse and touch input arrive as pointer
// events in screen pixels (origin at the lower-left corner, y up).
class Window {
public:
    struct Options {
        int screenWidth = 1080;
        int screenHeight = 2340;
        std::string title = "Plumory";
        bool vsync = true;
    };
    using PointerSink = std::function<void(int pointerId, PointerPhase phase, Vec2 screenPixels)>;

    // Nothing, with one line in `error`, when there is no display or no suitable GL context.
    static std::unique_ptr<Window> Open(const Options& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events: pointers to the sink, pause/resume/focus/quit to AppEvents.
    // Returns false once the window was asked to close.
    bool PollEvents();
    void SetPointerSink(PointerSink sink) { _pointers = std::move(sink); }
    // Queues a press and release of the key SDL names `name` ("F1", "A", "`"), which the next
    // PollEvents handles as if typed. False, with the reason, for a name SDL does not know.
    bool PushKey(const std::string& name, std::string* error);
    SDL_Window* Handle() const { return _window; }
    // Shows the renderer's last frame and swaps buffers.
    void Present(GLRenderer& renderer);
    // Keeps the screen from dimming or locking while the game runs.
    void SetNeverSleep(bool on);

    int ScreenWidth() const { return _options.screenWidth; }
    int ScreenHeight() const { return _options.screenHeight; }
    // A window position (pixels, origin top-left) on the game's screen, or where it would be.
    Vec2 WindowToScreen(float wx, float wy) const;

private:
    explicit Window(Options o) : _options(std::move(o)) {}
    void Pointer(int id, PointerPhase phase, float wx, float wy);

    Options _options;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    PointerSink _pointers;
    bool _mouseDown = false;
};

}  // namespace Engine
