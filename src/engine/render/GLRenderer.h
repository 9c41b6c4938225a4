#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Backdrop.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/Renderer.h"

namespace Engine {

// Where the game's screen sits in a window: its pixels scaled to fit, keeping the shape, centred.
struct Letterbox {
    int x = 0, y = 0, w = 0, h = 0;
    static Letterbox Fit(int screenWidth, int screenHeight, int windowWidth, int windowHeight);
};

// OpenGL 3.3 core; needs a current GL context.
//
// In the window the frame is drawn straight into the window's back buffer, letterboxed, and only
// where the draw list changed since the last frame drawn there (DamageTracker): a frame that
// changes nothing draws nothing. Render draws a whole frame at the screen's real size into an
// offscreen framebuffer instead; screenshots read that (drawing the last window frame there at
// full size when asked), so they keep the phone's size whatever the window's.
//
// The backgrounds a window frame starts with (BackdropRun), once steady, are composited into a
// backdrop: what the window shows after the clear and those draws, read back from the window
// itself, so it is those pixels exactly. Inside the screen's box that picture is the same along
// most of each row, so the backdrop keeps, for each band of 64 rows, only that band's distinct
// columns, side by side in one texture drawn with nearest sampling, a run of equal columns as
// one stretched quad, without blending, in place of the clear and those draws. A background that
// is not like that (its distinct columns more than a quarter of the box's pixels) gets no
// backdrop and is drawn as it is.
// Screenshots and the whole redraws that check the window draw the plain draws.
class GLRenderer final : public Renderer {
public:
    // Nothing, with the reason in `error`, when the context lacks what the renderer needs.
    static std::unique_ptr<GLRenderer> Create(std::string* error);
    ~GLRenderer() override;

    // A whole frame into the offscreen framebuffer of the screen's size, which stays bound.
    void Render(const DrawList& list, int screenWidth, int screenHeight, Color clear) override;
    // Copies the offscreen frame into the window's back buffer, letterboxed; the next window frame
    // is then drawn whole.
    void Present(int windowWidth, int windowHeight);

    // Draws the frame into the window's back buffer (bound as framebuffer 0), redrawing what
    // changed on a back buffer that holds the frame drawn `backBufferAge` window frames ago
    // (0: unknown, so the whole screen is drawn when anything changed). `list` must stay alive
    // until the next frame: a screenshot draws it again. Returns the window rectangles drawn
    // (origin lower-left), empty when nothing changed.
    const std::vector<PixelRect>& RenderToWindow(const DrawList& list, int screenWidth, int screenHeight, Color clear,
                                                 int windowWidth, int windowHeight, int backBufferAge);
    // The next window frame is drawn whole (the window was resized or exposed, or something else
    // drew into it).
    void InvalidateWindow() { _damage.Invalidate(); }
    // The framebuffer that stands for the window's back buffer: 0, the window's own (by default),
    // or an offscreen one that a presenter rotates as a driver rotates its buffers.
    void SetWindowFramebuffer(unsigned framebuffer) { _windowFbo = framebuffer; }
    // Whether the last RenderToWindow drew the whole window.
    bool LastWindowFrameWasFull() const { return _windowFull; }
    // The backdrop the window frames draw now: how many leading draws it stands for, how many
    // columns it keeps in all its bands and the bytes of its texture (0 without one).
    size_t BackdropDraws() const { return _backdrop.draws; }
    size_t BackdropColumns() const { return _backdrop.pieces; }
    size_t BackdropBytes() const { return _backdrop.bytes; }

    // The window's back buffer as drawn so far, rows top to bottom (a check of the drawing).
    bool ReadWindowPixels(int windowWidth, int windowHeight, ImageData& out);
    // Draws the last window frame again whole, from nothing, into the back buffer and reads it,
    // rows top to bottom: what ReadWindowPixels must have given before. The back buffer then
    // holds the same frame (or, were the drawing in part wrong, the right one).
    bool RedrawWindowWhole(int windowWidth, int windowHeight, ImageData& out);

    // The pixels of pictures that never change (texture version 0) are dropped from memory once
    // they are on the GPU. A page kept packed (ImageData::Unpack) is unpacked on its first draw
    // either way; one found damaged then is logged with its reason and draws nothing. Only for a renderer that lives as long as the pictures it draws.
    void SetReleaseUploadedPixels(bool on) { _releasePixels = on; }

    bool ReadPixels(ImageData& out) override;
    RenderStats Stats() const override { return _stats; }
    const char* Name() const override { return "opengl"; }

private:
    GLRenderer() = default;
    bool Init(std::string* error);
    struct Target {
        unsigned fbo = 0, colour = 0;
        int width = 0, height = 0;
    };
    void EnsureTarget(Target& t, int width, int height);
    void DeleteTarget(Target& t);
    void PrepareTextures(const DrawList& list);
    unsigned Upload(const std::shared_ptr<const ImageData>& image, uint64_t version);
    unsigned TextureId(const ImageData* image) const;
    void PruneTextures();
    // Which part of a list DrawRects draws, and over what.
    struct Pass {
        uint32_t from = 0, to = UINT32_MAX;  // indices
        bool clear = true;                  // clear each rectangle first (else draw over what is there)
        bool backdrop = false;              // the backdrop in place of the clear and its draws
    };
    // Draws `list` into the bound framebuffer through `box`, inside each of `rects` (screen
    // pixels), after clearing them to `clear`.
    void DrawRects(const DrawList& list, int screenWidth, int screenHeight, Color clear, const Letterbox& box,
                   const std::vector<PixelRect>& rects, const std::vector<PixelRect>* commandBounds,
                   const Pass& pass);
    // Makes the backdrop of the first `draws` draws from the box of the bound window framebuffer,
    // which holds just the clear and those draws. False, with no backdrop, when its columns are
    // too many to be worth keeping.
    bool BuildBackdrop(const DrawList& list, size_t draws, uint64_t key, const Letterbox& box, int windowWidth,
                       int windowHeight);
    // The bands of the backdrop that `area` (window pixels) crosses.
    void DrawBackdrop(const Letterbox& box, const PixelRect& area);
    void DropBackdrop();
    void ReadFramebuffer(int width, int height, ImageData& out);

    struct Program {
        unsigned id = 0;
        int screen = -1, tex = -1, canvasScale = -1, canvasOrigin = -1, center = -1, radius = -1;
    };
    struct CachedTexture {
        std::weak_ptr<const ImageData> image;
        unsigned id = 0;
        uint64_t version = 0;
        // For a glyph atlas: what the uploaded pixels were, so that growth uploads only the change.
        uint64_t atlasVersion = 0, atlasGeneration = 0;
        int width = 0, height = 0;
    };

    Program _programs[3];
    unsigned _vao = 0, _vbo = 0, _ibo = 0;
    Target _offscreen;
    bool _offscreenCurrent = false;  // the offscreen target holds the last frame
    unsigned _white = 0;
    unsigned _none = 0;  // transparent: what a page found damaged on its first draw shows
    std::unordered_map<const ImageData*, CachedTexture> _textures;
    std::vector<std::pair<std::shared_ptr<const ImageData>, uint64_t>> _frameTextures;
    int _framesSincePrune = 0;
    bool _releasePixels = false;
    RenderStats _stats;

    DamageTracker _damage;
    std::vector<PixelRect> _windowRects;
    bool _windowFull = false;
    Letterbox _windowBox;
    unsigned _windowFbo = 0;
    int _windowWidth = 0, _windowHeight = 0;
    struct Backdrop {
        static constexpr int kBand = 64;  // rows of the box that keep one set of columns
        unsigned texture = 0, vao = 0, vbo = 0, ibo = 0;
        size_t draws = 0;
        uint32_t endIndex = 0;
        uint64_t key = 0;
        size_t pieces = 0, bytes = 0;
        int boxY = 0;
        std::vector<uint32_t> bandFirstIndex;  // where each band's quads start, and the end
        // The run's pictures, so that no other picture takes one's address while the key names it.
        std::vector<std::shared_ptr<const ImageData>> held;
    };
    Backdrop _backdrop;
    BackdropRun _backdropRun;
    uint64_t _backdropRefused = 0;  // the key of a run found not worth a backdrop
    // The last window frame, for screenshots and the reference.
    const DrawList* _lastList = nullptr;
    int _lastWidth = 0, _lastHeight = 0;
    Color _lastClear;
};

}  // namespace Engine
