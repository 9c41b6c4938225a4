// Draws the UI root's loading screen and a toast with the real window and GL renderer, for a
// person to look at and for a few coarse checks on the picture. Skipped without a display (run it
// under xvfb-run to see the pictures).
#include <algorithm>
#include <cstdlib>

#include "PictureFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/PopupSetting.h"
#include "ui/PopupToast.h"

namespace {

struct Shape {
    const char* name;
    int width, height;
};
// The phone, the long phone, the pad and the 16:9 phone of the design size.
constexpr Shape kShapes[] = {{"phone", 1080, 2340}, {"long", 1080, 2400}, {"pad", 1536, 2048}, {"design", 1080, 1920}};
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

TEST_F(UIPicture, ToastOverAPopupHidesWhatIsUnderItsBox) {
    const std::string message = "签到失败：您今天已经签到过了，明天再来领取更多的奖励吧";
    for (const Shape& shape : kShapes) {
        Fit(shape.width, shape.height);
        // The toast over the settings popup, its labels and icons right under the box; the popup
        // opened after the toast, as a host answer can close one popup and open another.
        Game::PopupToast* toast = ui->Toast(message);
        ASSERT_TRUE(toast);
        auto* popup = ui->OpenPopup<Game::PopupBase>("uipanel/popup_setting");
        ASSERT_TRUE(popup);
        runtime.RunFor(1.1);
        Engine::Node* box = toast->FindUI<Engine::Node>("root");
        const Engine::ImageData over = Draw(std::string("toast_over_popup_") + shape.name + ".png");
        popup->CloseDirectly(false);
        // The same toast over the bare screen.
        ASSERT_TRUE(toast = ui->Toast(message));
        runtime.RunFor(1.1);
        box = toast->FindUI<Engine::Node>("root");
        const Engine::ImageData bare = Draw(std::string("toast_bare_") + shape.name + ".png");
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const Engine::Vec3& corner : box->GetWorldCorners()) {
            const Engine::Vec2 p = ui->UICamera()->WorldToScreen({corner.x, corner.y});
            left = std::min(left, p.x), right = std::max(right, p.x), bottom = std::min(bottom, p.y), top = std::max(top, p.y);
        }
        ASSERT_GT(right - left, 200) << shape.name;
        // Inside the box (its rounded corners left out) both pictures are the same.
        int differ = 0;
        for (int y = static_cast<int>(bottom) + 14; y < static_cast<int>(top) - 14; y += 2)
            for (int x = static_cast<int>(left) + 14; x < static_cast<int>(right) - 14; x += 2) {
                const Pixel a = At(over, x, shape.height - 1 - y), b = At(bare, x, shape.height - 1 - y);
                if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 3) ++differ;
            }
        EXPECT_EQ(differ, 0) << shape.name << ": the popup shows through the toast";
        runtime.RunFor(2.0);
    }
}

// The guides' dark brown texts with coloured runs: the runs show their own colour on the brown.
TEST_F(UIPicture, GuideTextsShowTheirRunsInTheRunsColours) {
    struct Case {
        const char* popup;
        const char* label;
        const char* text;
        Pixel run;
    };
    const Case cases[] = {
        {"popup_guide_withdraw", "txt_info", "合成<color=#FF0000>55555</color>个球球", {255, 0, 0}},
        {"popup_guide_ball", "txt_title", "合成球球获得<#DC7A14>现金奖励</color>\r\n满足条件后可以<#DC7A14>提现</color>", {0xDC, 0x7A, 0x14}},
    };
    for (const Case& c : cases) {
        auto* popup = ui->OpenPopup<Game::PopupBase>(std::string("uipanel/") + c.popup);
        ASSERT_TRUE(popup) << c.popup;
        runtime.RunFor(1.0);
        auto* label = popup->FindUI<Engine::Text>(c.label);
        ASSERT_TRUE(label) << c.popup;
        label->GetNode()->Parent()->SetActive(true);
        label->GetNode()->SetActive(true);
        label->SetText(c.text);
        const Engine::Color own = label->GetColor();
        EXPECT_LT(own.r + own.g + own.b, 1.0f) << c.popup << ": the label is authored dark";
        runtime.RunFrames(1);
        const Engine::ImageData frame = Draw(std::string(c.popup) + "_text.png");
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const Engine::Vec3& corner : label->GetNode()->GetWorldCorners()) {
            const Engine::Vec2 p = ui->UICamera()->WorldToScreen({corner.x, corner.y});
            left = std::min(left, p.x), right = std::max(right, p.x), bottom = std::min(bottom, p.y), top = std::max(top, p.y);
        }
        int inRunColour = 0, inLabelColour = 0;
        for (int y = static_cast<int>(bottom); y < static_cast<int>(top); ++y)
            for (int x = static_cast<int>(left); x < static_cast<int>(right); ++x) {
                const Pixel p = At(frame, x, kHeight - 1 - y);
                auto near = [&](int r, int g, int b) { return std::abs(p.r - r) < 25 && std::abs(p.g - g) < 25 && std::abs(p.b - b) < 25; };
                if (near(c.run.r, c.run.g, c.run.b)) ++inRunColour;
                if (near(static_cast<int>(own.r * 255), static_cast<int>(own.g * 255), static_cast<int>(own.b * 255))) ++inLabelColour;
            }
        EXPECT_GT(inRunColour, 100) << c.popup << ": the run in its own colour";
        EXPECT_GT(inLabelColour, 100) << c.popup << ": the rest in the label's colour";
        popup->CloseDirectly(false);
        runtime.RunFrames(1);
    }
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
