/*
 * Builds a colour texture and hooks it to a framebuffer, keeping the framebuffer's name across
 * calls while the texture is replaced. The new texture's contents are undefined until something is
 * drawn into it.
 */
#include "engine/render/ColourTarget.h"

#include <epoxy/gl.h>

#include <string>

#include "engine/core/Log.h"

namespace Engine {

void AllocateColourTarget(unsigned& fbo, unsigned& colour, int width, int height, bool linear, const char* who) {
    if (!fbo) glGenFramebuffers(1, &fbo);
    if (colour) glDeleteTextures(1, &colour);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    // The default minifying filter wants mipmaps; with level 0 alone the texture could not be
    // sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    // A failure is only logged, and both names stay set for the caller to delete.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error(std::string(who) + ": the framebuffer is not complete");
}

}  // namespace Engine
