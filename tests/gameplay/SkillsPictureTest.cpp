// Draws the props reward popup and the hammer prompt with the real window and GL renderer on
// every screen shape, for a person to look at (ui-pictures/skills_*.png in the working folder)
// and for coarse checks on the pixels. Skipped without a display: run under xvfb-run.
#include <string>

#include "config/G.h"
#include "gameplay/PopupRewardProps.h"
#include "ui/PictureFixture.h"
#include "ui/PopupPrompt.h"

namespace {

struct Screen {
    int width, height;
    const char* name;
};
constexpr Screen kScreens[] = {{1080, 2340, "phone"}, {1080, 2400, "long"}, {1536, 2048, "pad"}, {1080, 1920, "design"}};

class SkillsPicture : public PictureFixture {
protected:
    // The colour at canvas offset (x, y) from the centre of the screen (y up).
    static const uint8_t* At(const Engine::ImageData& frame, const Screen& s, float scale, float x, float y) {
        const int px = s.width / 2 + static_cast<int>(x * scale);
        const int py = s.height / 2 - static_cast<int>(y * scale);
        return &frame.rgba[(static_cast<size_t>(py) * frame.width + static_cast<size_t>(px)) * 4];
    }
};

TEST_F(SkillsPicture, TheRewardPopupShowsItsPanelIconAmountAndButtonOnEveryScreen) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        Fit(s.width, s.height);
        auto* popup = ui->OpenPopupReward<Game::PopupRewardProps>(Game::RewardType::Bomb, 1.0f);
        ASSERT_NE(popup, nullptr);
        runtime.RunFor(1.0);
        const Engine::ImageData frame = Draw(std::string("skills_reward_") + s.name + ".png");
        ASSERT_EQ(frame.width, s.width);
        const float scale = 1.0f / ui->UIScale();
        EXPECT_LE(820 * scale, s.width) << "the panel fits across the screen";
        // The yellow button under the amount, the bomb's dark body in the middle of the light.
        const uint8_t* button = At(frame, s, scale, -150, -320);
        EXPECT_GT(button[0], 200);
        EXPECT_GT(button[1], 150);
        EXPECT_LT(button[2], 120);
        const uint8_t* bomb = At(frame, s, scale, 20, 90);
        EXPECT_LT(bomb[0] + bomb[1] + bomb[2], 300) << "the bomb icon's dark body";
        EXPECT_GE(bomb[2], bomb[0]);
        // The cream panel beside the icon box.
        const uint8_t* panel = At(frame, s, scale, -370, -200);
        EXPECT_GT(panel[0], 220);
        EXPECT_GT(panel[2], 180);
        popup->CloseDirectly(false);
        runtime.RunFor(0.1);
    }
}

TEST_F(SkillsPicture, TheHammerPromptShowsItsBannerWithoutDimmingTheBoard) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        Fit(s.width, s.height);
        const Engine::ImageData before = Draw(std::string("skills_prompt_before_") + s.name + ".png");
        auto* prompt = ui->OpenPopup<Game::PopupPrompt>(Game::G::Address::PopupPrompt);
        ASSERT_NE(prompt, nullptr);
        runtime.RunFor(0.6);
        const Engine::ImageData frame = Draw(std::string("skills_prompt_") + s.name + ".png");
        const float scale = 1.0f / ui->UIScale();
        const uint8_t* banner = At(frame, s, scale, 200, 380 + 45);
        EXPECT_GT(banner[2], banner[1] + 40) << "the violet banner";
        for (float y : {-300.0f, 700.0f}) {
            const uint8_t* now = At(frame, s, scale, 0, y);
            const uint8_t* was = At(before, s, scale, 0, y);
            EXPECT_EQ(now[0] + now[1] + now[2], was[0] + was[1] + was[2]) << "nothing dims the board at " << y;
        }
        runtime.RunFor(2.0);
        EXPECT_EQ(ui->FindPopup<Game::PopupPrompt>(), nullptr) << "it closed itself";
    }
}

}  // namespace
