#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace Engine {

struct ImageData;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int textureUploads = 0;
    int unblendedDrawCalls = 0;  // draw calls of opaque runs, drawn without blending
    int backdropDrawCalls = 0;   // the composited backgrounds drawn in place of their draws
};

// Draws a frame's draw list. The GL renderer draws into the game's screen (a framebuffer of the
// phone's real pixel size); the null renderer draws nothing. Neither changes game state.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render(const DrawList& list, int screenWidth, int screenHeight, Color clear) = 0;
    // The last frame's pixels, rows top to bottom. False when the renderer has none.
    virtual bool ReadPixels(ImageData& out) = 0;
    virtual RenderStats Stats() const = 0;
    virtual const char* Name() const = 0;
};

// Headless runs and tests: counts what would have been drawn.
class NullRenderer final : public Renderer {
public:
    void Render(const DrawList& list, int, int, Color) override;
    bool ReadPixels(ImageData&) override { return false; }
    RenderStats Stats() const override { return _stats; }
    const char* Name() const override { return "null"; }

private:
    RenderStats _stats;
};

}  // namespace Engine
