// Draws the UI root's loading screen and a toast with the real window and GL renderer, for a
// person to look at and for a few coarse checks on the picture. Skipped without a display (run it
// under xvfb-run to see the pictures).
#include "PictureFixture.h"
#include "engine/ui/Image.h"
#include "ui/PopupSetting.h"
#include "ui/PopupToast.h"

namespace {

struct Shape {
    const char* name;
    int width, height;
};
// The phone, the long phone and the pad.
constexpr Shape kShapes[] = {{"phone", 1080, 2340}, {"long", 1080, 2400}, {"pad", 1536, 2048}};
constexpr int kWidth = 1080, kHeight = 2340;

struct Pixel {
    int r, g, b;
};

Pixel At(const Engine::ImageData& image, int x, int yFromTop) {
    const size_t i = (static_cast<size_t>(yFromTop) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

class UIPicture : public PictureFixture {};

}  // namespace

TEST_F(UIPicture, LoadingScreenFitsEveryScreenShape) {
    ui->ShowLoadNode();
    ui->SetLoadingProgress(0.6f, true);
    for (const Shape& shape : kShapes) {
        Fit(shape.width, shape.height);
        runtime.RunFrames(2);
        const Engine::ImageData frame = Draw(std::string("loading_") + shape.name + ".png");
        ASSERT_EQ(frame.width, shape.width);
        // Layout units to pixels: phones keep the design width, the pad keeps the design height.
        const float px = 1.0f / ui->UIScale();
        EXPECT_EQ(ui->IsPad(), std::string(shape.name) == "pad");
        // The bar (760 units wide) sits 420 units above the bottom, centred: gold left of 60 %,
        // the cream groove of the game's rounded bars right of it.
        const int y = shape.height - static_cast<int>(420 * px);
        const int left = shape.width / 2 - static_cast<int>(380 * px);
        const Pixel filled = At(frame, left + static_cast<int>(100 * px), y);
        const Pixel empty = At(frame, left + static_cast<int>(700 * px), y);
        EXPECT_GT(filled.r, 200) << shape.name;
        EXPECT_GT(filled.g, 150) << shape.name;
        EXPECT_LT(filled.b, 80) << shape.name;
        EXPECT_GT(empty.r, 240) << shape.name;
        EXPECT_GT(empty.b, 180) << shape.name << ": cream, not the gold of the fill";
        // The violet background reaches every corner.
        for (const Pixel bg : {At(frame, 2, 2), At(frame, shape.width - 3, shape.height - 3)})
            EXPECT_GT(bg.b, bg.g) << shape.name;
    }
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
    ASSERT_EQ(frame.height, kHeight);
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

TEST_F(UIPicture, AgreementOverlayFitsEveryScreenShape) {
    ui->ShowUserAgreement<Game::PopupUserAgreement>([](bool) {});
    for (const Shape& shape : kShapes) {
        Fit(shape.width, shape.height);
        runtime.RunFrames(2);
        const Engine::ImageData frame = Draw(std::string("agreement_") + shape.name + ".png");
        ASSERT_EQ(frame.width, shape.width);
        const float px = 1.0f / ui->UIScale();
        // The green accept button, 400 units below the middle.
        const Pixel ok = At(frame, shape.width / 2 + static_cast<int>(200 * px), shape.height / 2 + static_cast<int>(400 * px));
        EXPECT_GT(ok.g, ok.r) << shape.name;
        EXPECT_GT(ok.g, ok.b) << shape.name;
        // The panel (920 × 1420 units) stays inside the screen.
        EXPECT_LE(1420 * px, static_cast<float>(shape.height)) << shape.name;
        EXPECT_LE(920 * px, static_cast<float>(shape.width)) << shape.name;
    }
}
