#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/BufferPresenter.h"
#include "engine/render/BackBufferRing.h"

#include <vector>

struct SDL_Window;

namespace Engine {

class GLRenderer;
struct PixelRect;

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
    // Shows the renderer's offscreen frame, letterboxed, over the whole window.
    void Present(GLRenderer& renderer);

    // How a frame drawn into the back buffer reaches the screen.
    enum class Presentation {
        CopyRects,  // the changed rectangles are copied to the front; the back buffer keeps the frame
        SwapAged,   // buffers swap and the driver says how old the new back buffer's picture is
        Swap,       // buffers swap and nothing is known of the back buffer after a swap
    };
    Presentation GetPresentation() const { return _presentation; }
    // How many frames ago the picture in the back buffer was drawn (1: the last frame shown);
    // 0 when nobody knows.
    int BackBufferAge();
    // Shows what was drawn into the back buffer inside `rects` (window pixels, origin lower-left);
    // nothing when there are none.
    void PresentRects(const std::vector<PixelRect>& rects);
    // True once after the window was resized or exposed: the next frame must be drawn whole.
    bool TakeRedrawAll() {
        const bool r = _redrawAll;
        _redrawAll = false;
        return r;
    }
    // The size of the window's back buffer in pixels.
    void DrawableSize(int& width, int& height) const;
    // The GL framebuffer a frame of that size is drawn into: 0, the window's back buffer, or the
    // current buffer of the ring that stands in for the driver's (PLUMORY_PRESENT=ring<N>).
    unsigned BackBufferTarget(int width, int height);
    // Keeps the screen from dimming or locking while the game runs.
    void SetNeverSleep(bool on);

    int ScreenWidth() const { return _options.screenWidth; }
    int ScreenHeight() const { return _options.screenHeight; }
    // A window position (pixels, origin top-left) on the game's screen, or where it would be.
    Vec2 WindowToScreen(float wx, float wy) const;

private:
    explicit Window(Options o) : _options(std::move(o)) {}
    void Pointer(int id, PointerPhase phase, float wx, float wy);
    void ChoosePresentation();

    Options _options;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    PointerSink _pointers;
    bool _mouseDown = false;
    Presentation _presentation = Presentation::Swap;
    BufferPresenter _presenter;
    bool _backHoldsLast = false;   // CopyRects: the back buffer holds the frame on screen
    std::unique_ptr<BackBufferRing> _ring;  // SwapAged through offscreen buffers
    bool _redrawAll = true;
};

}  // namespace Engine
