// The game's rounded bars drawn with the real window and GL renderer on every screen shape, for a
// person to look at (ui-pictures/bar_*.png in the working folder) and checked on the pixels: the
// lucky-draw bar of the main window and the loading screen's bar keep round ends at every value.
// Skipped without a display: run under xvfb-run.
#include <algorithm>
#include <string>

#include "engine/assets/TemplateAsset.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "framework/res/GRes.h"
#include "ui/PictureFixture.h"

namespace {

struct Screen {
    int width, height;
    const char* name;
};
constexpr Screen kScreens[] = {{1080, 2340, "phone"}, {1080, 2400, "long"}, {1536, 2048, "pad"}, {1080, 1920, "design"}};
constexpr float kValues[] = {0.01f, 0.1f, 0.5f, 0.97f, 1.0f};

// What the bar's fill drew inside its rectangle, column by column.
struct FillShape {
    int left = -1, right = -1;  // first and last pixel column with any fill
    int fullHeight = 0;         // the fill's greatest height (the gloss lowers it in the middle)
    int leftHeight = 0, rightHeight = 0;  // its height in the outermost columns
};

class BarsPicture : public PictureFixture {
protected:
    // The gold-to-orange body of the fill: not its white gloss, not the cream groove, not the
    // groove's brown outline (nor the outline blended into the cream).
    static bool IsFill(const uint8_t* p) { return p[0] > 245 && p[1] > 110 && p[2] < 120; }

    FillShape Measure(const Engine::ImageData& frame, Engine::Node* fill) const {
        const Engine::CanvasScaler* camera = ui->UICamera();
        int x0 = frame.width, x1 = 0, y0 = frame.height, y1 = 0;
        for (const Engine::Vec3& corner : fill->GetWorldCorners()) {
            const Engine::Vec2 p = camera->WorldToScreen({corner.x, corner.y});
            x0 = std::min(x0, static_cast<int>(p.x));
            x1 = std::max(x1, static_cast<int>(p.x));
            const int row = frame.height - 1 - static_cast<int>(p.y);
            y0 = std::min(y0, row);
            y1 = std::max(y1, row);
        }
        // The fill's pill lies 4 units inside its rectangle; the groove's outline may touch the edge.
        x0 += 2;
        x1 -= 2;
        y0 += 2;
        y1 -= 2;
        auto height = [&](int x) {
            int n = 0;
            for (int y = std::max(y0, 0); y <= std::min(y1, frame.height - 1); ++y)
                n += IsFill(&frame.rgba[(static_cast<size_t>(y) * frame.width + static_cast<size_t>(x)) * 4]);
            return n;
        };
        FillShape shape;
        for (int x = std::max(x0, 0); x <= std::min(x1, frame.width - 1); ++x)
            if (const int h = height(x); h > 0) {
                if (shape.left < 0) shape.left = x;
                shape.right = x;
                shape.fullHeight = std::max(shape.fullHeight, h);
            }
        if (shape.left < 0) return shape;
        shape.leftHeight = height(shape.left);
        shape.rightHeight = height(shape.right);
        return shape;
    }

    // Round at both ends: the outermost columns are a sliver of the full height, and the fill
    // reaches as far as its value says, never shorter than a round stub. The fill sprite (120
    // wide, ends of 18) draws its pill 4 units inside each side.
    void ExpectRoundEnds(const FillShape& s, float value, Engine::Node* bar) const {
        const float ppu = 1.0f / ui->UIScale(), barUnits = bar->Size().x;
        const float expected = (std::max(value * barUnits, 36.0f) - 8) * ppu;
        ASSERT_GE(s.left, 0) << "the fill is drawn";
        EXPECT_GT(s.fullHeight, 20) << "the fill has its height";
        EXPECT_LT(s.leftHeight, s.fullHeight / 2) << "the left end is rounded, not cut";
        EXPECT_LT(s.rightHeight, s.fullHeight / 2) << "the right end is rounded, not cut";
        const float length = static_cast<float>(s.right - s.left + 1);
        EXPECT_NEAR(length, expected, 0.01f * barUnits * ppu + 3) << "the fill's length";
    }
};

TEST_F(BarsPicture, TheLuckyDrawBarHasRoundEndsAtEveryValueOnEveryScreen) {
    auto asset = Engine::Assets::Instance().Find<Engine::TemplateAsset>("game_main/window_game_main");
    ASSERT_TRUE(asset);
    Engine::Node* window = GKIT::GRes::System().Instantiate(*asset, Game::UIMan::GetRootNode(Game::UILayer::Content));
    ASSERT_NE(window, nullptr);
    Engine::Node* bar = window->Find("bottom/luckydraw/bar_bg/luckydraw_bar");
    ASSERT_NE(bar, nullptr);
    window->Find("bottom/luckydraw/bar_bg/txt_luckydraw_progress")->SetActive(false);
    auto* fill = bar->GetComponent<Engine::Image>();
    for (const Screen& s : kScreens) {
        Fit(s.width, s.height);
        runtime.Frame(1.0 / 60);
        for (const float value : kValues) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(value));
            fill->SetFillAmount(value);
            const auto frame = Draw("bar_luckydraw_" + std::string(s.name) + "_" + std::to_string(static_cast<int>(value * 100)) + ".png");
            ExpectRoundEnds(Measure(frame, bar), value, bar);
        }
    }
}

TEST_F(BarsPicture, TheLoadingBarIsRoundedLikeTheGamesBarsAtEveryValueOnEveryScreen) {
    ui->ShowLoadNode();
    Engine::Node* bar = ui->GetNode()->Find("root_node/loading_node/bar_frame/loading_bar");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->GetComponent<Engine::Image>()->GetSprite()) << "drawn from its sprite, not a plain rectangle";
    for (const Screen& s : kScreens) {
        Fit(s.width, s.height);
        runtime.Frame(1.0 / 60);
        for (const float value : kValues) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(value));
            ui->SetLoadingProgress(value, true);
            const auto frame = Draw("bar_loading_" + std::string(s.name) + "_" + std::to_string(static_cast<int>(value * 100)) + ".png");
            ExpectRoundEnds(Measure(frame, bar), value, bar);
        }
    }
    ui->HideLoadNode();
}

}  // namespace
