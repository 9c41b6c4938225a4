// Draws the failure window with the real window and GL renderer, for a person to look at and for
// a coarse check of its panel and button. Skipped without a display (run under xvfb-run).
#include "PictureFixture.h"
#include "ui/WindowFailure.h"
#include "ui/WindowSuccess.h"

namespace {

constexpr int kWidth = 1080, kHeight = 2340;

class ResultWindowsPicture : public PictureFixture {
protected:
    void TearDown() override {
        Game::WindowFailure::GameScore = nullptr;
        PictureFixture::TearDown();
    }
};

TEST_F(ResultWindowsPicture, FailureWindowShowsItsPanelAndAGreenAgainButton) {
    Game::WindowFailure::GameScore = [] { return 350; };
    ASSERT_NE(ui->OpenPopup<Game::WindowFailure>(Game::G::Address::WindowFailure), nullptr);
    runtime.RunFor(1.0);
    const Engine::ImageData frame = Draw("window_failure.png");
    ASSERT_EQ(frame.height, kHeight);
    // The again button sits 380 units below the centre, left of its text.
    const float px = 1.0f / ui->UIScale();
    const size_t i = (static_cast<size_t>(kHeight / 2 + 380 * px) * frame.width + kWidth / 2 - 220 * px) * 4;
    EXPECT_GT(frame.rgba[i + 1], frame.rgba[i]) << "green";
    EXPECT_GT(frame.rgba[i + 1], frame.rgba[i + 2]);
}

TEST_F(ResultWindowsPicture, SuccessEffectLightsTheCentreAroundTheBall) {
    auto* w = ui->OpenPopup<Game::WindowSuccess>(Game::G::Address::WindowSuccess);
    ASSERT_NE(w, nullptr);
    Game::BallConfig ball;
    ball.value = 8;
    ball.radius = 60;
    w->PlaySuccess(ui->GetNode()->WorldPosition() + Engine::Vec3{0, 800, 0}, ball,
                   ui->GetNode()->WorldPosition() + Engine::Vec3{-200, -500, 0}, {});
    runtime.RunFor(1.2);
    const Engine::ImageData frame = Draw("window_success.png");
    ASSERT_EQ(frame.height, kHeight);
    // Warm light from the effect somewhere between the ball and the title.
    int warm = 0;
    for (int y = kHeight / 2 - 400; y < kHeight / 2 + 400; y += 4)
        for (int x = 140; x < kWidth - 140; x += 4) {
            const size_t i = (static_cast<size_t>(y) * frame.width + x) * 4;
            if (frame.rgba[i] > 180 && frame.rgba[i + 1] > 140 && frame.rgba[i + 2] < 140) ++warm;
        }
    EXPECT_GT(warm, 200);
}

}  // namespace
