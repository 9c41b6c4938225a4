// The GL renderer on a real context (skipped without a display; ctest's render_window runs these
// under Xvfb).

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/ImageData.h"
#include "engine/assets/PagePixels.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/BackBufferRing.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/text/GlyphAtlas.h"

using namespace Engine;

namespace {

constexpr int kW = 64, kH = 64;
const Color kClear{0, 0, 0, 1};

void Quad(DrawList& list, const DrawState& state, float x, float y, float w, float h, float u0 = 0, float v0 = 0,
          float u1 = 1, float v1 = 1) {
    Vertex v[4];
    const float xs[4] = {x, x, x + w, x + w}, ys[4] = {y, y + h, y + h, y};
    const float us[4] = {u0, u0, u1, u1}, vs[4] = {v1, v0, v0, v1};
    for (int i = 0; i < 4; ++i) v[i].x = xs[i], v[i].y = ys[i], v[i].u = us[i], v[i].v = vs[i];
    list.AddQuad(state, v);
}

// A pixel of a picture read from the renderer, (x, y) from the top-left.
const uint8_t* Pixel(const ImageData& image, int x, int y) {
    return &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
}

class GLRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (ctest's render_window runs these under Xvfb)";
        std::string error;
        Window::Options options;
        options.screenWidth = kW;
        options.screenHeight = kH;
        options.vsync = false;
        window = Window::Open(options, &error);
        if (!window) GTEST_SKIP() << error;
        renderer = GLRenderer::Create(&error);
        ASSERT_TRUE(renderer) << error;
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }
    std::unique_ptr<Window> window;
    std::unique_ptr<GLRenderer> renderer;
};

}  // namespace

TEST_F(GLRendererTest, TheGlyphAtlasGoesUpOnceAFrameAndNewGlyphsShowAfterAPartialUpload) {
    GlyphAtlas atlas(32, 64);
    auto texture = std::shared_ptr<const ImageData>(&atlas.Image(), [](const ImageData*) {});
    const uint8_t ink[8 * 8] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    auto first = atlas.Allocate(8, 8);
    ASSERT_TRUE(first);
    atlas.Write(*first, ink, 8);
    // A label laid out before the atlas changed still names the older version in the same frame.
    DrawState older{texture, atlas.Version()};
    auto second = atlas.Allocate(8, 8);
    ASSERT_TRUE(second);
    DrawList list;
    const float size = static_cast<float>(atlas.Image().width);
    auto uv = [&](const AtlasRegion& r, DrawState s, float x) {
        Quad(list, s, x, 8, 16, 16, r.x / size, r.y / size, (r.x + r.width) / size, (r.y + r.height) / size);
    };
    uv(*first, older, 4);
    atlas.Write(*second, ink, 8);
    DrawState newer{texture, atlas.Version()};
    uv(*second, newer, 32);
    uv(*first, older, 4);
    renderer->Render(list, kW, kH, kClear);
    EXPECT_EQ(renderer->Stats().textureUploads, 1);
    ImageData frame;
    ASSERT_TRUE(renderer->ReadPixels(frame));
    // (12, 48) lies in the first glyph, (40, 48) in the second: both white.
    EXPECT_EQ(Pixel(frame, 12, 48)[0], 255);
    EXPECT_EQ(Pixel(frame, 40, 48)[1], 255);
    EXPECT_EQ(Pixel(frame, 56, 4)[0], 0) << "nothing outside them";

    renderer->Render(list, kW, kH, kClear);
    EXPECT_EQ(renderer->Stats().textureUploads, 0) << "nothing changed";

    // A third glyph: only its box goes up, and it shows.
    auto third = atlas.Allocate(8, 8);
    ASSERT_TRUE(third);
    atlas.Write(*third, ink, 8);
    list.Clear();
    uv(*third, DrawState{texture, atlas.Version()}, 20);
    renderer->Render(list, kW, kH, kClear);
    EXPECT_EQ(renderer->Stats().textureUploads, 1);
    ASSERT_TRUE(renderer->ReadPixels(frame));
    EXPECT_EQ(Pixel(frame, 28, 48)[2], 255);
}

TEST_F(GLRendererTest, AnUnchangingPictureDropsItsPixelsOnceUploadedAndStillDraws) {
    renderer->SetReleaseUploadedPixels(true);
    auto picture = std::make_shared<ImageData>();
    picture->width = picture->height = 2;
    picture->rgba.assign(16, 0);
    for (size_t i = 0; i < 16; i += 4) picture->rgba[i] = 255, picture->rgba[i + 3] = 255;  // red
    DrawList list;
    Quad(list, DrawState{picture}, 0, 0, kW, kH);
    renderer->Render(list, kW, kH, kClear);
    EXPECT_TRUE(picture->rgba.empty());
    // Drawn again from what the GPU holds, and kept as long as the picture lives.
    renderer->Render(list, kW, kH, kClear);
    ImageData frame;
    ASSERT_TRUE(renderer->ReadPixels(frame));
    EXPECT_EQ(Pixel(frame, 30, 30)[0], 255);
    EXPECT_EQ(Pixel(frame, 30, 30)[1], 0);
}

// A 16 x 12 page in the art build's RGBA form, every pixel different, some of them see-through.
std::string PatternPage() {
    constexpr int w = 16, h = 12;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        rgba[i * 4 + 0] = static_cast<uint8_t>(i * 7);
        rgba[i * 4 + 1] = static_cast<uint8_t>(255 - i * 3);
        rgba[i * 4 + 2] = static_cast<uint8_t>(i * 13 + 40);
        rgba[i * 4 + 3] = static_cast<uint8_t>(i % 5 == 0 ? 128 : 255);
    }
    return PagePixels::Encode(w, h, rgba.data(), 3);
}

TEST_F(GLRendererTest, APageKeptPackedIsUnpackedOnItsFirstDrawAndDrawsWhatTheDecodedPageDraws) {
    renderer->SetReleaseUploadedPixels(true);
    const std::string bytes = PatternPage();
    auto packed = ImageData::ReadPage(bytes, "common/atlas_p.rgba.zst");
    auto decoded = ImageData::DecodePage(bytes);
    ASSERT_TRUE(packed && decoded);
    ASSERT_TRUE(packed->IsPacked());
    EXPECT_TRUE(packed->rgba.empty());
    auto frameOf = [&](const std::shared_ptr<const ImageData>& page) {
        DrawList list;
        // Stretched and cut, so that filtering mixes neighbouring pixels; over a coloured quad,
        // so that the see-through pixels blend.
        Quad(list, DrawState{}, 0, 0, kW, kH);
        Quad(list, DrawState{page}, 3, 5, 50, 41, 0.1f, 0.05f, 0.9f, 1);
        renderer->Render(list, kW, kH, kClear);
        ImageData frame;
        EXPECT_TRUE(renderer->ReadPixels(frame));
        return frame;
    };
    const ImageData first = frameOf(packed);
    EXPECT_FALSE(packed->IsPacked());
    EXPECT_TRUE(packed->rgba.empty()) << "unpacked, uploaded and let go";
    EXPECT_TRUE(packed->UnpackError().empty());
    const ImageData again = frameOf(packed);
    const ImageData reference = frameOf(decoded);
    ASSERT_EQ(first.rgba.size(), reference.rgba.size());
    EXPECT_TRUE(first.rgba == reference.rgba) << "the first draw of the packed page";
    EXPECT_TRUE(again.rgba == reference.rgba) << "a later draw, from what the GPU holds";
    EXPECT_NE(Pixel(reference, 20, 30)[0], Pixel(reference, 60, 2)[0]) << "the page shows at all";
}

TEST_F(GLRendererTest, APageFoundDamagedOnItsFirstDrawIsLoggedOnceWithItsReasonAndDrawsNothing) {
    std::string bytes = PatternPage();
    bytes[bytes.size() - 6] = static_cast<char>(bytes[bytes.size() - 6] ^ 0x5A);  // inside the checksum
    auto page = ImageData::ReadPage(bytes, "uipanel/popup_x/atlas_x.rgba.zst");
    ASSERT_TRUE(page) << "loading looks at the outline only";
    LogCapture log;
    DrawList list;
    Quad(list, DrawState{page}, 0, 0, kW / 2, kH);
    for (int frame = 0; frame < 3; ++frame) renderer->Render(list, kW, kH, kClear);
    size_t errors = 0;
    for (const auto& line : log.Lines())
        if (line.level == LogLevel::Error) {
            ++errors;
            EXPECT_NE(line.text.find("\"uipanel/popup_x/atlas_x.rgba.zst\""), std::string::npos) << line.text;
            EXPECT_NE(line.text.find("damaged pixel data"), std::string::npos) << line.text;
        }
    EXPECT_EQ(errors, 1u);
    ImageData frame;
    ASSERT_TRUE(renderer->ReadPixels(frame));
    for (int x : {2, 20, 31}) EXPECT_EQ(Pixel(frame, x, 30)[0], 0) << "no white box where the sprite would be, x " << x;
    EXPECT_FALSE(page->UnpackError().empty());
}

TEST_F(GLRendererTest, AScreenshotOfAWindowFrameIsTheWholeFrameAtTheScreensSize) {
    auto picture = std::make_shared<ImageData>();
    picture->width = picture->height = 1;
    picture->rgba = {0, 0, 255, 255};
    DrawList list;
    Quad(list, DrawState{}, 0, 0, kW, kH);
    Quad(list, DrawState{picture}, 10, 10, 20, 20);
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    EXPECT_FALSE(renderer->RenderToWindow(list, kW, kH, kClear, w, h, 0).empty()) << "the first frame";
    EXPECT_TRUE(renderer->RenderToWindow(list, kW, kH, kClear, w, h, 1).empty()) << "nothing changed";
    // Another window size, or a window exposed again: all of it.
    const std::vector<PixelRect> all{{0, 0, w, h}};
    EXPECT_EQ(renderer->RenderToWindow(list, kW, kH, kClear, w, h - 8, 1), std::vector<PixelRect>({{0, 0, w, h - 8}}));
    EXPECT_EQ(renderer->RenderToWindow(list, kW, kH, kClear, w, h, 1), all);
    renderer->InvalidateWindow();
    EXPECT_EQ(renderer->RenderToWindow(list, kW, kH, kClear, w, h, 1), all);
    // A small change: only round it, inside the letterboxed screen.
    Quad(list, DrawState{picture}, 40, 40, 4, 4);
    const auto part = renderer->RenderToWindow(list, kW, kH, kClear, w, h, 1);
    ASSERT_EQ(part.size(), 1u);
    EXPECT_LT(part[0].w * part[0].h, w * h / 2);
    ImageData shot, whole;
    ASSERT_TRUE(renderer->ReadPixels(shot));
    renderer->Render(list, kW, kH, kClear);
    ASSERT_TRUE(renderer->ReadPixels(whole));
    ASSERT_EQ(shot.width, kW);
    ASSERT_EQ(shot.height, kH);
    EXPECT_EQ(shot.rgba, whole.rgba);
    EXPECT_EQ(Pixel(shot, 20, kH - 20)[2], 255);
    EXPECT_EQ(Pixel(shot, 50, 10)[0], 255) << "the white quad";
}

namespace {

// A screen-pixel box lies inside the union of rectangles (the window shows the screen 1:1).
bool Covered(const std::vector<PixelRect>& rects, int x, int y, int w, int h) {
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            bool in = false;
            for (const PixelRect& r : rects) in = in || (px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h);
            if (!in) return false;
        }
    return true;
}

}  // namespace

// Buffers that rotate, as a driver with buffer age gives them: each frame redraws what changed
// since the picture its back buffer holds, and the result is the frame drawn whole.
TEST_F(GLRendererTest, ABackBufferOfAKnownAgeGetsTheDamageOfThatManyFramesAndEndsUpAsTheWholeFrame) {
    constexpr int kSide = 256, kQuad = 16;
    BackBufferRing ring(6);
    ring.Resize(kSide, kSide);
    auto picture = std::make_shared<ImageData>();
    picture->width = picture->height = 1;
    picture->rgba = {0, 0, 255, 255};
    // Frame k shows a blue square at the k-th cell of a 5 x 5 grid over a grey screen.
    auto cellX = [](int k) { return 8 + 48 * (k % 5); };
    auto cellY = [](int k) { return 8 + 48 * ((k / 5) % 5); };
    DrawList list;
    auto frame = [&](int k) {
        list.Clear();
        Quad(list, DrawState{}, 0, 0, kSide, kSide);
        Quad(list, DrawState{picture}, static_cast<float>(cellX(k)), static_cast<float>(cellY(k)), kQuad, kQuad);
    };
    struct Step {
        int buffer;       // the back buffer the last swap brought
        int age;          // what it must report
        bool whole;       // drawn whole
    };
    // Ages 0 (a new buffer), 1, 2, the oldest history kept (4) and one older (5).
    const Step steps[] = {{0, 0, true},  {0, 1, false}, {1, 0, true},  {0, 2, false}, {1, 2, false},
                          {2, 0, true},  {3, 0, true},  {1, 3, false}, {0, 5, true},  {4, 0, true},
                          {1, 3, false}, {2, 6, true},  {3, 6, true},  {4, 4, false}};
    const Color clear{0.2f, 0.2f, 0.2f, 1};
    for (size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k) + " on buffer " + std::to_string(steps[k].buffer));
        ring.SetNext(steps[k].buffer);
        if (k > 0) ring.Swap();
        ASSERT_EQ(ring.Current(), steps[k].buffer);
        ASSERT_EQ(ring.Age(), steps[k].age);
        frame(static_cast<int>(k));
        renderer->SetWindowFramebuffer(ring.Framebuffer());
        const auto rects = renderer->RenderToWindow(list, kSide, kSide, clear, kSide, kSide, ring.Age());
        EXPECT_EQ(renderer->LastWindowFrameWasFull(), steps[k].whole);
        if (!steps[k].whole) {
            // Where the square is and where it was in each frame since the buffer's picture...
            for (int back = 0; back <= steps[k].age; ++back)
                EXPECT_TRUE(Covered(rects, cellX(static_cast<int>(k) - back), cellY(static_cast<int>(k) - back), kQuad,
                                    kQuad))
                    << back << " frames back";
            // ...and not where it was before that.
            const int before = static_cast<int>(k) - steps[k].age - 1;
            if (before >= 0) {
                EXPECT_FALSE(Covered(rects, cellX(before), cellY(before), kQuad, kQuad));
            }
        }
        ImageData drawn, whole;
        ASSERT_TRUE(renderer->ReadWindowPixels(kSide, kSide, drawn));
        ASSERT_TRUE(renderer->RedrawWindowWhole(kSide, kSide, whole));
        ASSERT_EQ(drawn.rgba, whole.rgba);
    }

    // A resized window: every buffer's picture is lost and the frame is drawn whole; after it the
    // ages count again.
    ring.Swap();
    ring.Resize(kSide, kSide - 40);
    EXPECT_EQ(ring.Age(), 0);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("after the resize, frame " + std::to_string(k));
        if (k > 0) {
            ring.SetNext(ring.Current());
            ring.Swap();
            EXPECT_EQ(ring.Age(), 1);
        }
        frame(20 + k);
        renderer->SetWindowFramebuffer(ring.Framebuffer());
        const auto rects = renderer->RenderToWindow(list, kSide, kSide, clear, ring.Width(), ring.Height(), ring.Age());
        EXPECT_EQ(renderer->LastWindowFrameWasFull(), k == 0);
        EXPECT_FALSE(rects.empty());
        ImageData drawn, whole;
        ASSERT_TRUE(renderer->ReadWindowPixels(ring.Width(), ring.Height(), drawn));
        ASSERT_TRUE(renderer->RedrawWindowWhole(ring.Width(), ring.Height(), whole));
        ASSERT_EQ(drawn.rgba, whole.rgba);
    }
    // Nothing changed: nothing drawn, nothing to show, the buffer kept as it is.
    EXPECT_TRUE(renderer->RenderToWindow(list, kSide, kSide, clear, ring.Width(), ring.Height(), 1).empty());
    renderer->SetWindowFramebuffer(0);
}

// A run marked opaque is drawn with blending off, and gives exactly the pixels blending gives;
// a picture with a translucent texel would not, which is why only opaque runs are marked.
TEST_F(GLRendererTest, AnOpaqueRunDrawnWithoutBlendingEqualsItsBlendedPicture) {
    auto picture = [](uint8_t alpha) {
        auto p = std::make_shared<ImageData>();
        p->width = p->height = 2;
        p->rgba = {250, 20, 30, 255, 10, 200, 40, 255, 30, 60, 220, 255, 128, 128, 0, alpha};
        return std::shared_ptr<const ImageData>(p);
    };
    const auto opaque = picture(255), translucent = picture(100);
    auto grey = Material::Create("UI/Default Grey");
    auto draw = [&](const std::shared_ptr<const ImageData>& texture, bool markOpaque, const Material* material) {
        DrawList list;
        Vertex v[4];
        // A translucent backdrop, so that anything blended wrongly shows.
        const float xs[4] = {0, 0, kW, kW}, ys[4] = {0, kH, kH, 0};
        for (int i = 0; i < 4; ++i) v[i] = {xs[i], ys[i], 0, 0, 40, 90, 200, 120};
        list.AddQuad(DrawState{}, v);
        DrawState state{texture};
        state.material = material;
        state.opaque = markOpaque;
        // The 2 x 2 picture stretched over most of the screen, smoothly filtered, in a colour.
        const float px[4] = {5, 5, 57, 57}, py[4] = {3, 61, 61, 3}, us[4] = {0, 0, 1, 1}, vs[4] = {1, 0, 0, 1};
        for (int i = 0; i < 4; ++i) v[i] = {px[i], py[i], us[i], vs[i], 230, 180, 140, 255};
        list.AddQuad(state, v);
        renderer->Render(list, kW, kH, kClear);
        ImageData frame;
        EXPECT_TRUE(renderer->ReadPixels(frame));
        return frame.rgba;
    };
    for (const Material* material : {static_cast<const Material*>(nullptr), static_cast<const Material*>(grey.get())}) {
        SCOPED_TRACE(material ? "grey" : "default");
        const auto blended = draw(opaque, false, material);
        EXPECT_EQ(renderer->Stats().unblendedDrawCalls, 0);
        const auto unblended = draw(opaque, true, material);
        EXPECT_EQ(renderer->Stats().unblendedDrawCalls, 1);
        EXPECT_EQ(unblended, blended);
        // The same drawing with one translucent texel: without blending its pixels come out otherwise.
        EXPECT_NE(draw(translucent, true, material), draw(translucent, false, material));
    }
}

// Drawing is 2D in painter's order; a depth or stencil buffer would only be a second
// window-sized buffer held by the driver.
TEST_F(GLRendererTest, TheWindowHasNoDepthOrStencilBuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (const GLenum attachment : {GL_DEPTH, GL_STENCIL}) {
        GLint type = -1;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(type, GL_NONE) << (attachment == GL_DEPTH ? "depth" : "stencil");
    }
}

namespace {

// A sliced-panel picture like the game's backgrounds: a vertical gradient, every row another
// colour, translucent, with soft rounded corners and a light stroke along its edge.
std::shared_ptr<const ImageData> PanelPicture() {
    constexpr int side = 24;
    auto p = std::make_shared<ImageData>();
    p->width = p->height = side;
    p->rgba.resize(side * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* px = &p->rgba[(y * side + x) * 4];
            const int edge = std::min({x, y, side - 1 - x, side - 1 - y});
            const int corner = std::max(0, 8 - std::min(x, side - 1 - x)) + std::max(0, 8 - std::min(y, side - 1 - y));
            px[0] = static_cast<uint8_t>(20 + y * 9);
            px[1] = static_cast<uint8_t>(220 - y * 7);
            px[2] = static_cast<uint8_t>(90 + y * 5);
            px[3] = 235;
            if (edge == 1) px[0] = px[1] = px[2] = 250;
            if (corner > 8) px[3] = static_cast<uint8_t>(std::max(0, 235 - (corner - 8) * 40));
        }
    return p;
}

// The picture nine-sliced over (x, y, w, h) with borders of `border` screen pixels (8 texels).
void SlicedPanel(DrawList& list, const std::shared_ptr<const ImageData>& page, float x, float y, float w, float h,
                 float border, uint8_t alpha = 255) {
    const float side = static_cast<float>(page->width);
    const float xs[4] = {x, x + border, x + w - border, x + w}, ys[4] = {y, y + border, y + h - border, y + h};
    const float us[4] = {0, 8 / side, 1 - 8 / side, 1}, vs[4] = {1, 1 - 8 / side, 8 / side, 0};
    std::vector<Vertex> v;
    std::vector<uint32_t> idx;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) v.push_back({xs[c], ys[r], us[c], vs[r], 255, 255, 255, alpha});
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c) {
            const uint32_t a = r * 4 + c;
            for (uint32_t i : {a, a + 4, a + 5, a, a + 5, a + 1}) idx.push_back(i);
        }
    list.AddTriangles(DrawState{page}, v.data(), v.size(), idx.data(), idx.size());
}

}  // namespace

// The backgrounds a window frame starts with are composited once into a backdrop of their
// distinct columns, which then stands for them: every frame drawn with it, in part or whole, is
// pixel for pixel the frame drawn whole with the plain draws (a backdrop one row or one column
// off would show in the gradient's rows and the edges' columns). It follows the backgrounds: a
// board that moves, a window of another size or a background of too many columns drops it, and
// the screenshot stays the plain drawing at the screen's size.
TEST_F(GLRendererTest, TheBackdropGivesThePixelsOfTheBackgroundsItStandsForAndFollowsThem) {
    constexpr int kSW = 256, kSH = 512;
    BackBufferRing ring(1);
    // A window of another shape: the screen is scaled and sits off its corner.
    ring.Resize(300, 524);
    const auto panel = PanelPicture();
    auto dot = std::make_shared<ImageData>();
    dot->width = dot->height = 1;
    dot->rgba = {250, 40, 40, 255};
    auto noise = std::make_shared<ImageData>();
    noise->width = 64;
    noise->height = 1;
    for (int x = 0; x < 64; ++x) noise->rgba.insert(noise->rgba.end(), {uint8_t(x * 37), uint8_t(x * 11), 90, 255});
    const Color clear{0.3f, 0.1f, 0.2f, 1};
    struct Frame {
        float boardY = 30;
        float dotX = 10;
        bool noisy = false;
    };
    DrawList list;
    int drawn = 0;
    auto frame = [&](const Frame& f) {
        list.Clear();
        if (f.noisy) {
            Quad(list, DrawState{noise}, 0, 0, kSW, kSH);
        } else {
            SlicedPanel(list, panel, 0, 0, kSW, kSH, 10);
            SlicedPanel(list, panel, 6, f.boardY, kSW - 12, kSH - 70, 7, 200);
        }
        // The dot moves every frame, so that every frame is drawn.
        Quad(list, DrawState{dot}, f.dotX + 2.0f * static_cast<float>(drawn), 100, 6, 6);
        if (drawn++ > 0) ring.Swap();
        renderer->SetWindowFramebuffer(ring.Framebuffer());
        renderer->RenderToWindow(list, kSW, kSH, clear, ring.Width(), ring.Height(), ring.Age());
        ImageData shown, whole;
        EXPECT_TRUE(renderer->ReadWindowPixels(ring.Width(), ring.Height(), shown));
        const RenderStats stats = renderer->Stats();
        EXPECT_TRUE(renderer->RedrawWindowWhole(ring.Width(), ring.Height(), whole));
        EXPECT_EQ(shown.rgba, whole.rgba);
        return stats;
    };
    Frame f;
    LogCapture log;
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(frame(f).backdropDrawCalls, 0) << "not steady yet, frame " << k;
        EXPECT_EQ(renderer->BackdropDraws(), 0u);
    }
    frame(f);
    EXPECT_FALSE(renderer->LastWindowFrameWasFull()) << "shown in part, though drawn whole to read the backdrop";
    EXPECT_EQ(renderer->BackdropDraws(), 2u);
    const Letterbox box = Letterbox::Fit(kSW, kSH, ring.Width(), ring.Height());
    ASSERT_EQ(box.w, 262);
    ASSERT_EQ(box.h, 524);
    // Each band of rows keeps the two panels' edges and its middle, which is the same along each
    // row: a small part of the box.
    EXPECT_GT(renderer->BackdropColumns(), 9u * 2) << "nine bands";
    EXPECT_LT(renderer->BackdropBytes() * 8, static_cast<size_t>(box.w) * box.h * 4);
    for (int k = 0; k < 3; ++k) {
        const RenderStats stats = frame(f);
        EXPECT_FALSE(renderer->LastWindowFrameWasFull());
        EXPECT_GT(stats.backdropDrawCalls, 0) << k;
        EXPECT_EQ(stats.drawCalls, stats.backdropDrawCalls + 1) << "the dot, and nothing of the panels";
    }
    ImageData shot, plain;
    ASSERT_TRUE(renderer->ReadPixels(shot));
    renderer->Render(list, kSW, kSH, clear);
    ASSERT_TRUE(renderer->ReadPixels(plain));
    EXPECT_EQ(shot.rgba, plain.rgba) << "the screenshot draws the plain frame";
    EXPECT_EQ(shot.width, kSW);

    // The board slides: the screen's panel alone has a backdrop, until the board stands still.
    for (int k = 0; k < 4; ++k) {
        f.boardY += 2;
        frame(f);
        EXPECT_EQ(renderer->BackdropDraws(), 1u) << k;
    }
    for (int k = 0; k < 3; ++k) frame(f);
    EXPECT_EQ(renderer->BackdropDraws(), 2u);

    // Another window size: gone, and back once the size has stayed.
    ring.Resize(320, 500);
    frame(f);
    EXPECT_EQ(renderer->BackdropDraws(), 0u);
    frame(f);
    frame(f);
    EXPECT_EQ(renderer->BackdropDraws(), 2u);

    // A background whose columns all differ gets none, and is not read again every frame.
    f.noisy = true;
    for (int k = 0; k < 8; ++k) {
        frame(f);
        EXPECT_EQ(renderer->BackdropDraws(), 0u);
    }
    size_t refusals = 0;
    for (const auto& line : log.Lines()) refusals += line.text.find("Render: no backdrop") != std::string::npos;
    EXPECT_EQ(refusals, 1u);
    renderer->SetWindowFramebuffer(0);
}
