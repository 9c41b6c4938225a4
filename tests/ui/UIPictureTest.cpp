// Draws the UI root's loading screen and a toast with the real window and GL renderer, for a
// person to look at and for a few coarse checks on the picture. Skipped without a display (run it
// under xvfb-run to see the pictures).
#include "UIFixture.h"

#include <cstdlib>

#include "engine/assets/ImageData.h"
#include "engine/core/Files.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/CanvasRenderer.h"
#include "ui/PopupToast.h"

namespace {

constexpr int kWidth = 1080, kHeight = 2340;

struct Pixel {
    int r, g, b;
};

Pixel At(const Engine::ImageData& image, int x, int yFromTop) {
    const size_t i = (static_cast<size_t>(yFromTop) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

class UIPicture : public UIFixture {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        std::string error;
        Engine::Window::Options options;
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        options.vsync = false;
        window = Engine::Window::Open(options, &error);
        if (!window) GTEST_SKIP() << error;
        renderer = Engine::GLRenderer::Create(&error);
        ASSERT_TRUE(renderer) << error;
        UIFixture::SetUp();
        ui->UICanvas()->SetScreenSize({kWidth, kHeight});
        ui->Fitter().Init(ui->GetNode());
    }
    Engine::ImageData Draw(const std::string& file) {
        Engine::CanvasRenderer canvasRenderer;
        Engine::DrawList list;
        canvasRenderer.Build(runtime.GetScene(), list);
        renderer->Render(list, kWidth, kHeight, Engine::Color{0.1f, 0.1f, 0.1f, 1});
        Engine::ImageData frame;
        EXPECT_TRUE(renderer->ReadPixels(frame));
        const std::filesystem::path out = std::filesystem::current_path() / "ui-pictures";
        Engine::Files::EnsureDirectory(out);
        Engine::ImageData::SavePng(frame, (out / file).string());
        return frame;
    }

    std::unique_ptr<Engine::Window> window;
    std::unique_ptr<Engine::GLRenderer> renderer;
};

}  // namespace

TEST_F(UIPicture, LoadingScreenShowsItsProgress) {
    ui->ShowLoadNode();
    ui->SetLoadingProgress(0.6f, true);
    runtime.RunFrames(2);
    const Engine::ImageData frame = Draw("loading.png");
    ASSERT_EQ(frame.width, kWidth);
    // The bar sits 420 units above the bottom: gold left of 60 %, the dark frame colour right of it.
    const int y = kHeight - 420;
    const Pixel filled = At(frame, 540 - 380 + 100, y), empty = At(frame, 540 + 300, y);
    EXPECT_GT(filled.r, 200);
    EXPECT_GT(filled.g, 150);
    EXPECT_LT(filled.b, 80);
    EXPECT_LT(empty.r, 120);
    // The violet background fills the screen.
    const Pixel bg = At(frame, 20, kHeight - 20);
    EXPECT_GT(bg.b, bg.g);
}

TEST_F(UIPicture, ToastIsReadableOverTheBoard) {
    // A bright board behind the toast, on the content layer.
    Engine::Node* board = Engine::Node::Create("board", Game::UIMan::GetRootNode(Game::UILayer::Content));
    board->SetAnchors({0, 0}, {1, 1});
    board->AddComponent<Engine::Image>()->SetColor({0.647f, 0.545f, 1, 1});
    Game::PopupToast* toast = ui->Toast("余额不足，继续合成赚红包吧");
    ASSERT_TRUE(toast);
    runtime.RunFor(1.1);
    const Engine::ImageData frame = Draw("toast.png");
    // The toast's dark panel sits 100 units above the centre.
    const Pixel panel = At(frame, 200, kHeight / 2 - 100);
    EXPECT_LT(panel.r, 80);
    EXPECT_LT(panel.g, 80);
    // Some light text pixels inside it.
    int light = 0;
    for (int x = 200; x < 880; ++x)
        for (int dy = -20; dy <= 20; ++dy) {
            const Pixel p = At(frame, x, kHeight / 2 - 100 + dy);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++light;
        }
    EXPECT_GT(light, 200);
}
