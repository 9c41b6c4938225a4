#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/DrawList.h"
#include "engine/ui/CanvasRenderer.h"

namespace Engine {

class Renderer;
class GLRenderer;
class Window;

// The running program: the runtime and its frame loop, the window and renderer (or none, when
// headless), and the canvas renderer between them.
class App {
public:
    struct Options {
        bool headless = false;
        int screenWidth = 1080;
        int screenHeight = 2340;
        std::optional<int64_t> frames;                  // run this many frames, then stop
        std::optional<std::filesystem::path> screenshot;  // written after the last frame
    };

    explicit App(Options options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the window (unless headless). False, with one line in `error`, when it cannot.
    bool Start(std::string* error);
    // Runs frames until the window closes, the frame count is reached, a signal arrives or the
    // game asks to quit. Returns the exit code.
    int Run();

    Runtime& GetRuntime() { return _runtime; }
    Window* GetWindow() { return _window.get(); }
    Renderer* GetRenderer() { return _renderer; }
    const DrawList& LastDrawList() const { return _drawList; }
    // Stops the loop after the current frame (also safe from a signal handler).
    static void Interrupt();

private:
    void RenderFrame();
    bool TakeScreenshot();
    // PLUMORY_CHECK_REDRAW=N: every Nth frame drawn in the window is compared, pixel for pixel,
    // with the same frame drawn whole; the differences are logged and counted.
    void CheckRedraw(int windowWidth, int windowHeight);

    Options _options;
    Runtime _runtime;
    std::unique_ptr<Window> _window;
    std::unique_ptr<Renderer> _nullRenderer;
    std::unique_ptr<GLRenderer> _glRenderer;
    Renderer* _renderer = nullptr;
    CanvasRenderer _canvasRenderer;
    DrawList _drawList;
    // What the frame drew into the window: rectangles to show, or the whole offscreen frame.
    const std::vector<PixelRect>* _presentRects = nullptr;
    bool _presentWhole = false;
    int _checkRedrawEvery = 0;
    int64_t _redrawsDrawn = 0, _redrawsInPart = 0, _redrawsChecked = 0, _redrawsDiffering = 0;
};

}  // namespace Engine
