#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Renderer.h"

namespace Engine {

// OpenGL 3.3 core. Draws the frame into an offscreen framebuffer of the game's real screen size;
// Present scales that into the window (keeping its shape), so a small window still shows, and
// screenshots still read, the full-size frame. Needs a current GL context.
class GLRenderer final : public Renderer {
public:
    // Nothing, with the reason in `error`, when the context lacks what the renderer needs.
    static std::unique_ptr<GLRenderer> Create(std::string* error);
    ~GLRenderer() override;

    void Render(const DrawList& list, int screenWidth, int screenHeight, Color clear) override;
    // Copies the frame into the window's framebuffer, letterboxed to its shape.
    void Present(int windowWidth, int windowHeight);
    bool ReadPixels(ImageData& out) override;
    RenderStats Stats() const override { return _stats; }
    const char* Name() const override { return "opengl"; }

private:
    GLRenderer() = default;
    bool Init(std::string* error);
    void EnsureTarget(int width, int height);
    unsigned TextureFor(const std::shared_ptr<const ImageData>& image, uint64_t version);
    void PruneTextures();

    struct Program {
        unsigned id = 0;
        int screen = -1, tex = -1, canvasScale = -1, canvasOrigin = -1, center = -1, radius = -1;
    };
    struct CachedTexture {
        std::weak_ptr<const ImageData> image;
        unsigned id = 0;
        uint64_t version = 0;
    };

    Program _programs[3];
    unsigned _vao = 0, _vbo = 0, _ibo = 0;
    unsigned _fbo = 0, _colour = 0;
    int _targetWidth = 0, _targetHeight = 0;
    unsigned _white = 0;
    std::unordered_map<const ImageData*, CachedTexture> _textures;
    int _framesSincePrune = 0;
    RenderStats _stats;
};

}  // namespace Engine
