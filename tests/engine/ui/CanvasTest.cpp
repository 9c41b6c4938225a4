/*
 * Checks the scale between screen pixels and canvas units and the conversions that use it. The
 * first test calls the formula alone; the second follows points through a live canvas into a
 * node's local space.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"

using namespace Engine;

TEST(Canvas, ScaleFactorMatchesWidthHeightOrBetween) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    // Between the two ends the ratios mix geometrically: 2160 × 1920 has ratios 2 and 1, and a
    // match of 0.5 gives √2, not 1.5.
    for (const Case& c : {Case{{1080, 2340}, 0, 1.0f}, Case{{1080, 2340}, 1, 2340.0f / 1920}, Case{{1536, 2048}, 0, 1536.0f / 1080},
                          Case{{1536, 2048}, 1, 2048.0f / 1920}, Case{{540, 960}, 0.5f, 0.5f},
                          Case{{2160, 1920}, 0.5f, std::sqrt(2.0f)}}) {
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, {1080, 1920}, c.match), c.scale, 1e-5)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST(Canvas, ScreenAndCanvasConversionsRoundTrip) {
    Runtime rt;
    Node* root = Node::Create("UIRoot");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetScreenSize({1536, 2048});
    canvas->SetMatchWidthOrHeight(1);
    const float s = 2048.0f / 1920;
    // Matching the height fixes the canvas at 1920 units, so its width is 1536 / 1.0667 = 1440.
    EXPECT_NEAR(root->Size().x, 1536 / s, 1e-3);
    EXPECT_NEAR(root->Size().y, 1920, 1e-3);

    EXPECT_EQ(canvas->ScreenToCanvas({768, 1024}), Vec2(0, 0)) << "the screen centre is the canvas origin";
    const Vec2 p = canvas->ScreenToCanvas({0, 0});
    // Screen y grows upwards here, so (0, 0) is the lower-left corner, at (-720, -960).
    EXPECT_NEAR(p.x, -768 / s, 1e-3);
    EXPECT_NEAR(p.y, -960, 1e-3);
    const Vec2 back = canvas->CanvasToScreen(p);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);

    // Into a node's local space: a panel stretched over the top half, pivot at its top.
    Node* top = Node::Create("top", root);
    top->SetAnchors({0, 0.5f}, {1, 1});
    top->SetPivot({0.5f, 1});
    const Vec2 local = canvas->ScreenToLocal(top, {768, 2048});
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3) << "the top middle of the screen is the panel's pivot";
    EXPECT_EQ(Canvas::Of(top), canvas);
}
