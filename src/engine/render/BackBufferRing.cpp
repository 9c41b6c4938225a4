#include "engine/render/BackBufferRing.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Log.h"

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
        if (!b.fbo) glGenFramebuffers(1, &b.fbo);
        if (b.colour) glDeleteTextures(1, &b.colour);
        glGenTextures(1, &b.colour);
        glBindTexture(GL_TEXTURE_2D, b.colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.colour, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("BackBufferRing: a buffer's framebuffer is not complete");
        b.shownAt = 0;  // what it held is gone
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(bound));
}

int BackBufferRing::Age() const {
    const Buffer& b = _buffers[_current];
    return b.shownAt > 0 ? static_cast<int>(_swaps - b.shownAt + 1) : 0;
}

void BackBufferRing::Swap() {
    _buffers[_current].shownAt = ++_swaps;
    const int count = Count();
    _current = _next >= 0 && _next < count ? _next : (_current + 1) % count;
    _next = -1;
}

void BackBufferRing::CopyTo(unsigned drawFramebuffer, int x, int y) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, _width, _height, x, y, x + _width, y + _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace Engine
