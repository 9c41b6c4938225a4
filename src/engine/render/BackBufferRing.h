#pragma once

#include <vector>

namespace Engine {

// Offscreen framebuffers standing in for the back buffers of a window that swaps: each frame is
// drawn into the current one, which is then shown; the swap brings the next in turn. A buffer's
// age is what a driver with buffer age reports: how many frames ago its picture was shown (1: the
// frame on screen now), 0 when it holds none (new, or resized). It shows the window's frames the
// way a driver that rotates buffers does, where the driver on hand only copies rectangles, and
// lets a test say which buffer comes next. Needs a current GL context.
class BackBufferRing {
public:
    explicit BackBufferRing(int buffers);
    ~BackBufferRing();
    BackBufferRing(const BackBufferRing&) = delete;
    BackBufferRing& operator=(const BackBufferRing&) = delete;

    // Gives every buffer this size; a buffer that changes size loses its picture.
    void Resize(int width, int height);
    int Width() const { return _width; }
    int Height() const { return _height; }
    int Count() const { return static_cast<int>(_buffers.size()); }

    // The GL framebuffer of the current back buffer, and the one of its colour texture.
    unsigned Framebuffer() const { return _buffers[_current].fbo; }
    int Current() const { return _current; }
    int Age() const;
    // The current buffer's picture is now on screen; buffer `next` (or else the next in turn)
    // becomes the back buffer.
    void Swap();
    void SetNext(int index) { _next = index; }
    // Copies the current buffer into the bound draw framebuffer at (x, y), one pixel for one.
    void CopyTo(unsigned drawFramebuffer, int x, int y) const;

private:
    struct Buffer {
        unsigned fbo = 0, colour = 0;
        long shownAt = 0;  // the swap that showed its picture; 0: none
    };
    std::vector<Buffer> _buffers;
    int _current = 0, _next = -1;
    long _swaps = 0;
    int _width = 0, _height = 0;
};

}  // namespace Engine
