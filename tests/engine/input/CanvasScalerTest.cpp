/*
 * Checks how a canvas gets its size from the screen, and how points travel between screen pixels,
 * canvas units and a node's local space. The screen size and the match value give one scale
 * factor; dividing the screen by it gives the canvas, whose origin is at the centre. Local points
 * go one step further, through the position and scale of the nodes below the canvas. Each test
 * constructs its Runtime before it creates nodes and keeps it alive while they are used.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/input/CanvasScaler.h"
#include "engine/input/UIRaycaster.h"

using namespace Engine;

namespace {
// No test passes this to a scaler, so it has to equal the scaler's default reference resolution;
// BadSizesAreRefused checks that it does.
constexpr Vec2 kReference{1080, 1920};

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

TEST(CanvasScalerTest, ScaleFactorForTheSupportedScreens) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
        Vec2 canvas;
    };
    const Case cases[] = {
        {{1080, 1920}, 0, 1.0f, {1080, 1920}},
        {{1080, 2340}, 0, 1.0f, {1080, 2340}},          // phone: keeps the width, taller canvas
        {{1080, 2400}, 1, 1.25f, {864, 1920}},          // long phone matched on height
        {{1536, 2048}, 0, 1536.0f / 1080, {1080, 1440}},  // pad matched on width
        {{1536, 2048}, 1, 2048.0f / 1920, {1440, 1920}},  // pad matched on height
        {{2160, 960}, 0.5f, 1.0f, {2160, 960}},         // log blend: 2× wider, 2× shorter
    };
    // Match 0 takes the width ratio and match 1 the height ratio: 2400 / 1920 = 1.25, and 1080 /
    // 1.25 = 864. Between them the logarithms are blended: ratios 2 and 0.5 have base-2 logs 1 and
    // -1, whose mean 0 gives scale 1, where a plain average would give 1.25.
    for (const Case& c : cases) {
        EXPECT_NEAR(CanvasScaler::ScaleFactor(c.screen, kReference, c.match), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
        Runtime runtime;
        auto* scaler = Node::Create("UIRoot")->AddComponent<CanvasScaler>();
        scaler->SetMatchWidthOrHeight(c.match);
        scaler->SetScreenSize(c.screen);
        ExpectNear(scaler->CanvasSize(), c.canvas, 0.05f);
        // The scaler also resizes its own node, so the node must report the same size as the
        // canvas.
        ExpectNear(scaler->GetNode()->Size(), c.canvas, 0.05f);
    }
}

TEST(CanvasScalerTest, ScreenPointsToCanvasPointsAndBack) {
    Runtime runtime;
    auto* scaler = Node::Create("UIRoot")->AddComponent<CanvasScaler>();
    scaler->SetScreenSize({1536, 2048});  // scale 1.4222, canvas 1080 × 1440
    ExpectNear(scaler->ScreenToCanvas({768, 1024}), {0, 0});
    ExpectNear(scaler->ScreenToCanvas({0, 0}), {-540, -720});
    ExpectNear(scaler->ScreenToCanvas({1536, 2048}), {540, 720});
    // An off-centre point, about (-469.7, 615.9) on the canvas, so a swapped axis or a lost offset
    // in one direction would show.
    ExpectNear(scaler->CanvasToScreen(scaler->ScreenToCanvas({100, 1900})), {100, 1900});
}

TEST(CanvasScalerTest, AScreenPointAsALocalPointOfARectangleNode) {
    Runtime runtime;
    Node* root = Node::Create("UIRoot");
    root->AddComponent<CanvasScaler>()->SetScreenSize({2160, 3840});  // two pixels per unit
    Node* window = Node::Create("window", root);
    Node* ballNode = Node::Create("ball_node", window);
    ballNode->SetAnchoredPosition({0, -500});
    ballNode->SetLocalScale(0.5f);
    ballNode->SetSize({1000, 1000});
    Vec2 local;
    // The screen centre is canvas (0, 0): 500 above ball_node's origin, doubled by its scale.
    ASSERT_TRUE(UIRaycaster::ScreenPointToLocalPoint(ballNode, {1080, 1920}, local));
    ExpectNear(local, {0, 1000});
    // Offset (200, -1000) pixels is (100, -500) units at two pixels per unit. Taking away
    // ball_node's position leaves (100, 0), and its scale of 0.5 doubles that to (200, 0).
    ASSERT_TRUE(UIRaycaster::ScreenPointToLocalPoint(ballNode, {1080 + 200, 1920 - 1000}, local));
    ExpectNear(local, {200, 0});
    EXPECT_TRUE(UIRaycaster::RectangleContainsScreenPoint(ballNode, {1080, 1920 - 1000}));
    EXPECT_FALSE(UIRaycaster::RectangleContainsScreenPoint(ballNode, {1080, 1920}));

    // Without a canvas above the node there is no scale to convert with, so the call returns
    // false.
    Node* loose = Node::Create("not_on_a_canvas");
    EXPECT_FALSE(UIRaycaster::ScreenPointToLocalPoint(loose, {0, 0}, local));
}

TEST(CanvasScalerTest, BadSizesAreRefused) {
    Runtime runtime;
    LogCapture log;
    auto* scaler = Node::Create("UIRoot")->AddComponent<CanvasScaler>();
    // One bad component is enough to refuse the whole size: the old value stays and an error is
    // logged.
    scaler->SetScreenSize({0, 100});
    scaler->SetReferenceResolution({-1, 5});
    EXPECT_EQ(scaler->ScreenSize(), kReference);
    EXPECT_EQ(scaler->ReferenceResolution(), kReference);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "screen size"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "reference resolution"));
}
