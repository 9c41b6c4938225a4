#pragma once

struct SDL_Window;

namespace Engine {

// What the window system offers for showing part of a frame, behind an interface free of the
// window system's own headers.
struct BufferPresenter {
    enum class Kind {
        Swap,       // a plain swap; the back buffer's picture afterwards is unknown
        SwapAged,   // a swap, and the back buffer's age can be asked for
        CopyRects,  // rectangles of the back buffer can be copied to the front without a swap
    };
    void* display = nullptr;  // the X display, for GLX
    unsigned long drawable = 0;
    bool egl = false;

    // Looks at the window's current GL context.
    static Kind Open(SDL_Window* window, BufferPresenter& out);
    // The back buffer's age (0: unknown).
    static int BackBufferAge(const BufferPresenter& p);
    // Copies a rectangle (window pixels, origin lower-left) of the back buffer to the front.
    static void CopyToFront(const BufferPresenter& p, int x, int y, int w, int h);
};

}  // namespace Engine
