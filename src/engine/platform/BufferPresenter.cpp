/*
 * Works out from the current GL context how a finished frame can be shown, and keeps the handles
 * that later calls need. Open runs first, while that context is current, and fills in a GLX
 * display and drawable or sets the EGL flag. BackBufferAge and CopyToFront then branch on those
 * fields.
 */
#include "engine/platform/BufferPresenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>
#include <epoxy/egl.h>
#include <epoxy/glx.h>

namespace Engine {

BufferPresenter::Kind BufferPresenter::Open(SDL_Window* window, BufferPresenter& out) {
    // Clears what an earlier Open left, so an early return leaves no display and no EGL flag
    // behind.
    out = {};
    SDL_SysWMinfo info;
    // SDL wants the caller's version filled in before SDL_GetWindowWMInfo.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return Kind::Swap;
#if defined(SDL_VIDEO_DRIVER_X11)
    // SDL draws through GLX on X11 unless told to use EGL (SDL_VIDEO_X11_FORCE_EGL), which the
    // test below covers.
    if (info.subsystem == SDL_SYSWM_X11 && glXGetCurrentContext()) {
        Display* display = info.info.x11.display;
        out.display = display;
        out.drawable = glXGetCurrentDrawable();
        const int screen = DefaultScreen(display);
        // A driver offering both extensions gets SwapAged; copying rectangles is the fallback.
        if (epoxy_has_glx_extension(display, screen, "GLX_EXT_buffer_age")) return Kind::SwapAged;
        if (epoxy_has_glx_extension(display, screen, "GLX_MESA_copy_sub_buffer")) return Kind::CopyRects;
        return Kind::Swap;
    }
#endif
    // EGL, on Wayland or on X11 when SDL was told to use it.
    if ((info.subsystem == SDL_SYSWM_WAYLAND || info.subsystem == SDL_SYSWM_X11) &&
        eglGetCurrentContext() != EGL_NO_CONTEXT &&
        epoxy_has_egl_extension(eglGetCurrentDisplay(), "EGL_EXT_buffer_age")) {
        out.egl = true;
        return Kind::SwapAged;
    }
    return Kind::Swap;
}

int BufferPresenter::BackBufferAge(const BufferPresenter& p) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (p.display) {
        unsigned age = 0;
        glXQueryDrawable(static_cast<Display*>(p.display), p.drawable, GLX_BACK_BUFFER_AGE_EXT, &age);
        return static_cast<int>(age);
    }
#endif
    if (p.egl) {
        EGLint age = 0;
        if (eglQuerySurface(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), EGL_BUFFER_AGE_EXT, &age))
            return static_cast<int>(age);
    }
    // Zero makes the caller treat the back buffer's picture as unknown.
    return 0;
}

void BufferPresenter::CopyToFront(const BufferPresenter& p, int x, int y, int w, int h) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (p.display) glXCopySubBufferMESA(static_cast<Display*>(p.display), p.drawable, x, y, w, h);
#endif
}

}  // namespace Engine
