/*
 * Numbers the swaps and stamps the shown buffer with its number, so a buffer's age comes from a
 * subtraction. Resize has to run before there is a framebuffer to draw into, and CopyTo has to run
 * before Swap to copy the frame just drawn, since both work on the current buffer.
 */
#include "engine/render/BackBufferRing.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/ColourTarget.h"

namespace Engine {

BackBufferRing::BackBufferRing(int buffers) : _buffers(static_cast<size_t>(std::clamp(buffers, 1, 8))) {}

BackBufferRing::~BackBufferRing() {
    for (Buffer& b : _buffers) {
        if (b.colour) glDeleteTextures(1, &b.colour);
        if (b.fbo) glDeleteFramebuffers(1, &b.fbo);
    }
}

void BackBufferRing::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == _width && height == _height && _buffers.front().fbo) return;
    _width = width;
    _height = height;
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    for (Buffer& b : _buffers) {
        AllocateColourTarget(b.fbo, b.colour, width, height, false, "BackBufferRing: a buffer");
        b.shownAt = 0;  // what it held is gone
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(bound));
}

int BackBufferRing::Age() const {
    const Buffer& b = _buffers[_current];
    // After three swaps, a buffer shown at swap 1 has age 3 - 1 + 1 = 3.
    return b.shownAt > 0 ? static_cast<int>(_swaps - b.shownAt + 1) : 0;
}

void BackBufferRing::Swap() {
    _buffers[_current].shownAt = ++_swaps;
    const int count = Count();
    // A requested index out of range falls back to taking turns; the reset below makes a request
    // count for one swap.
    _current = _next >= 0 && _next < count ? _next : (_current + 1) % count;
    _next = -1;
}

void BackBufferRing::CopyTo(unsigned drawFramebuffer, int x, int y) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    // The scissor box would cut the blit too.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, _width, _height, x, y, x + _width, y + _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace Engine
