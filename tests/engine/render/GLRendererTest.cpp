// The GL renderer on a real context (skipped without a display; ctest's render_window runs these
// under Xvfb).

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/ImageData.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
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
