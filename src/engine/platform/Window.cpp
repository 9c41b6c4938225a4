/*
 * Opens an SDL window with an OpenGL 3.3 context that stands in for a phone's screen, presents
 * frames in it and turns its events into game input. Open picks the way of presenting once, and
 * BackBufferAge, BackBufferTarget and PresentRects all follow that choice. For each frame the
 * caller draws into the target framebuffer and then presents; Present does both for a full redraw.
 * PollEvents drains SDL's queue, raises application events, and passes mouse and touch positions
 * to the pointer callback in screen coordinates.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/debug/DebugConsole.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/BufferPresenter.h"
#include "engine/render/BackBufferRing.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/GLRenderer.h"

namespace Engine {

std::unique_ptr<Window> Window::Open(const Options& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        if (error) *error = why;
        return nullptr;
    };
    if (options.screenWidth <= 0 || options.screenHeight <= 0) return fail("the screen size must be positive");
    // A variable set to an empty string counts as not set.
    const auto set = [](const char* name) {
        const char* v = SDL_getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
        return fail("no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); use --headless to run without one");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("no display available (") + SDL_GetError() + "); use --headless to run without one");
    // Without a display SDL falls back to drivers that show nothing; only take them when asked to.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        // No Window exists yet whose destructor would do this, so the subsystems started above are
        // shut down by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("no display available (SDL found only its \"" + driver +
                    "\" video driver); use --headless to run without one");
    }

    // From here on a failed return destroys w, and its destructor releases whatever was created
    // and quits the SDL subsystems.
    std::unique_ptr<Window> w(new Window(options));
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Everything is drawn in 2D in painter's order, so the window needs no depth or stencil
    // buffer; SDL asks for 16 bits of depth unless told otherwise, which a software driver keeps
    // as a second window-sized buffer (9 MB on a long phone's screen).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // The phone's screen, scaled down to fit the desktop when it is taller or wider.
    float scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        scale = std::min({1.0f, 0.95f * usable.w / options.screenWidth, 0.95f * usable.h / options.screenHeight});
    // For a 1000x1900 screen on a desktop with 1920x1000 usable, the height limits the scale to
    // 0.95 * 1000 / 1900 = 0.5, giving a 500x950 window. The 1.0 in the minimum stops a small
    // screen from being enlarged, and max keeps each side at least one pixel.
    const int ww = std::max(1, static_cast<int>(options.screenWidth * scale));
    const int wh = std::max(1, static_cast<int>(options.screenHeight * scale));
    w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->_window) return fail(std::string("cannot open a window: ") + SDL_GetError());
    w->_context = SDL_GL_CreateContext(w->_window);
    if (!w->_context) return fail(std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(w->_window, w->_context);
    // A refused swap interval is logged and the window still opens, running without vsync.
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) Log::Info("Window: vsync is not available");
    w->SetNeverSleep(true);
    // Runs last, as it needs the window and its current context.
    w->ChoosePresentation();
    Log::Info("Window: " + std::to_string(ww) + "x" + std::to_string(wh) + " showing a " +
              std::to_string(options.screenWidth) + "x" + std::to_string(options.screenHeight) + " screen");
    return w;
}

// Also runs on a half-built window when Open fails, hence the null checks. The order matters: the
// ring needs the context alive to free its framebuffers, and the context goes before its window.
Window::~Window() {
    _ring.reset();  // its framebuffers go with the context
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Takes what the driver offers first, then lets PLUMORY_PRESENT override it. A forced ring sets
// SwapAged even where the driver could copy rectangles, and from then on a non-null _ring
// redirects drawing, age and presenting.
void Window::ChoosePresentation() {
    const BufferPresenter::Kind kind = BufferPresenter::Open(_window, _presenter);
    _presentation = kind == BufferPresenter::Kind::CopyRects ? Presentation::CopyRects
                    : kind == BufferPresenter::Kind::SwapAged ? Presentation::SwapAged
                                                              : Presentation::Swap;
    // The plain swap, whatever the driver offers (to compare the ways of presenting), or buffers
    // that rotate and know their age, as some drivers' do, drawn offscreen and copied whole into
    // the window ("ring3": three of them).
    if (const char* forced = SDL_getenv("PLUMORY_PRESENT"); forced && std::strcmp(forced, "swap") == 0) {
        _presentation = Presentation::Swap;
    } else if (forced && std::strncmp(forced, "ring", 4) == 0) {
        // Accepts exactly one digit from 1 to 8 after "ring": "ring3" gives 3, while "ring" and
        // "ring12" give 0 and leave the driver's choice in place.
        const int count = forced[4] >= '1' && forced[4] <= '8' && !forced[5] ? forced[4] - '0' : 0;
        if (count > 0) {
            _ring = std::make_unique<BackBufferRing>(count);
            _presentation = Presentation::SwapAged;
            Log::Info("Window: " + std::to_string(count) + " offscreen back buffers in turn");
        } else {
            Log::Error(std::string("Window: PLUMORY_PRESENT=") + forced +
                       " is not ring1 to ring8; presenting as the driver allows");
        }
    }
    // Indexed by the value of Presentation, so the order of the texts must match the order of that
    // enum.
    static const char* const kNames[] = {"copies the changed rectangles", "swaps, knowing the back buffer's age",
                                         "swaps, redrawing the whole screen on any change"};
    Log::Info(std::string("Window: each frame ") + kNames[static_cast<int>(_presentation)]);
}

// Tells how many frames old the back buffer's content is: 1 means it holds the last frame, 0 that
// nothing in it can be relied on and the whole screen must be drawn. Copying leaves the back
// buffer intact, so its age is 1 once _backHoldsLast is set; a plain swap leaves it undefined,
// hence 0.
int Window::BackBufferAge() {
    switch (_presentation) {
        case Presentation::CopyRects: return _backHoldsLast ? 1 : 0;
        case Presentation::Swap: return 0;
        case Presentation::SwapAged: return _ring ? _ring->Age() : BufferPresenter::BackBufferAge(_presenter);
    }
    return 0;
}

// Shows a finished frame; an empty list means nothing changed, so the window keeps what it shows.
// The rectangles themselves matter just for CopyRects, which copies each one to the front and
// never swaps. The other ways swap the whole buffer whatever the list holds.
void Window::PresentRects(const std::vector<PixelRect>& rects) {
    if (rects.empty()) return;
    if (_presentation == Presentation::CopyRects) {
        for (const PixelRect& r : rects) BufferPresenter::CopyToFront(_presenter, r.x, r.y, r.w, r.h);
        _backHoldsLast = true;
        return;
    }
    if (_ring) {
        // The copy comes before the ring's Swap, while the frame just drawn is still in the ring's
        // current buffer.
        _ring->CopyTo(0, 0, 0);
        _ring->Swap();
    }
    SDL_GL_SwapWindow(_window);
}

void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(_window, &width, &height); }

// Framebuffer to draw the next frame into: 0, the window's own, unless a ring is in use. Call it
// before drawing, since it also fits the ring to the drawable size.
unsigned Window::BackBufferTarget(int width, int height) {
    if (!_ring) return 0;
    _ring->Resize(width, height);
    return _ring->Framebuffer();
}

void Window::SetNeverSleep(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

// Undoes the centred, aspect-keeping fit of the screen in the window and flips y, so that 0 is at
// the bottom. With a 1000x2000 screen in a 600x1000 window, scale is min(0.6, 0.5) = 0.5, x0 is 50
// and y0 is 0; window point (300, 250) becomes (500, 1500). Points on the side bars are not
// clamped and come out below 0 or beyond the screen's size.
Vec2 Window::WindowToScreen(float wx, float wy) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    const float W = static_cast<float>(_options.screenWidth), H = static_cast<float>(_options.screenHeight);
    const float scale = std::min(ww / W, wh / H);
    const float x0 = (ww - W * scale) * 0.5f, y0 = (wh - H * scale) * 0.5f;
    return {(wx - x0) / scale, H - (wy - y0) / scale};
}

void Window::Pointer(int id, PointerPhase phase, float wx, float wy) {
    if (_pointers) _pointers(id, phase, WindowToScreen(wx, wy));
}

// Empties the queue even after a quit event, so events behind it are still handled; the false
// result comes once the loop ends.
bool Window::PollEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
#if defined(PLUMORY_DEBUG_BUILD)
        // The debug console sees every event first and keeps what lands on its own windows.
        if (e.type != SDL_QUIT && DebugConsole::Instance().HandleEvent(e)) continue;
#endif
        switch (e.type) {
            case SDL_QUIT:
                AppEvents::RaiseQuit();
                open = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND: AppEvents::RaisePause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: AppEvents::RaisePause(false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: AppEvents::RaiseFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: AppEvents::RaiseFocus(false); break;
                    case SDL_WINDOWEVENT_MINIMIZED: AppEvents::RaisePause(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        // The window's old content may be gone, so the next frame must not rely on
                        // partial changes.
                        _redrawAll = true;
                        AppEvents::RaisePause(false);
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: _redrawAll = true; break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    // Remembers the press so that moves are reported just while the button is
                    // held, and a release is reported only after a press seen here. Mouse events
                    // that SDL makes from touches are skipped, as fingers arrive below.
                    _mouseDown = true;
                    Pointer(0, PointerPhase::Down, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (_mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
                    Pointer(0, PointerPhase::Move, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && _mouseDown && e.button.which != SDL_TOUCH_MOUSEID) {
                    _mouseDown = false;
                    Pointer(0, PointerPhase::Up, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives finger positions as fractions of the window, so they are scaled to
                // window units first: 0.5 in a 600 wide window is 300. The pointer id is the
                // finger id modulo 1000 plus 1, so finger 0 becomes pointer 1 and does not clash
                // with the mouse.
                int ww = 1, wh = 1;
                SDL_GetWindowSize(_window, &ww, &wh);
                const PointerPhase phase = e.type == SDL_FINGERDOWN   ? PointerPhase::Down
                                           : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                                      : PointerPhase::Move;
                // Pointer 0 is the mouse; fingers follow.
                Pointer(static_cast<int>(e.tfinger.fingerId % 1000) + 1, phase, e.tfinger.x * ww, e.tfinger.y * wh);
                break;
            }
            default: break;
        }
    }
    return open;
}

// Queues a press and a release of the key SDL knows by this name, which come back through SDL's
// event queue on a later poll. An unknown name queues nothing.
bool Window::PushKey(const std::string& name, std::string* error) {
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) {
        if (error) *error = "no key named '" + name + "'";
        return false;
    }
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(_window);
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.timestamp = SDL_GetTicks();
    bool ok = SDL_PushEvent(&e) == 1;
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    // The push stands before && ok, so the release is queued even if the press failed.
    ok = SDL_PushEvent(&e) == 1 && ok;
    if (!ok && error) *error = std::string("the key could not be queued: ") + SDL_GetError();
    return ok;
}

// Draws and shows the whole window regardless of what changed. The size is in drawable pixels,
// which can exceed the window's size on a high-density display, and the target framebuffer must be
// set before the renderer draws.
void Window::Present(GLRenderer& renderer) {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    renderer.SetWindowFramebuffer(BackBufferTarget(dw, dh));
    renderer.Present(dw, dh);
    PresentRects({PixelRect{0, 0, dw, dh}});
}

}  // namespace Engine
