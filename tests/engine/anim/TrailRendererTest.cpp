/*
 * Moves a node along x and checks the points its trail renderer keeps behind it. Points are held
 * oldest first: each frame ages them, drops those past the trail's time and adds one at the node
 * if it has moved far enough while emitting. Width and colour follow age, from the start values at
 * the head to the end values at the tail.
 */
#include <gtest/gtest.h>

#include "engine/anim/TrailRenderer.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

using namespace Engine;

TEST(TrailRenderer, TrailShrinksWhenEmittingStops) {
    Runtime runtime;
    Node* node = Node::Create("red_packet_fly");
    auto* trail = node->AddComponent<TrailRenderer>();
    trail->SetTime(0.5f);
    trail->SetWidths(20, 0);
    trail->SetColors({1, 1, 1, 1}, {1, 1, 1, 0});
    trail->SetMinVertexDistance(5);
    for (int i = 0; i < 60; ++i) {
        node->SetLocalPosition({static_cast<float>(i) * 10, 0});
        runtime.Frame(1.0 / 60);
    }
    // Half a second of points at one point a frame.
    EXPECT_NEAR(static_cast<double>(trail->PointCount()), 30, 1);
    const auto& points = trail->Points();
    EXPECT_FLOAT_EQ(points.back().width, 20.0f);
    EXPECT_FLOAT_EQ(points.back().position.x, 590.0f);
    EXPECT_LT(points.front().width, 2.0f);  // the tail has nearly shrunk away
    EXPECT_LT(points.front().color.a, 0.1f);
    for (size_t i = 1; i < points.size(); ++i) EXPECT_GE(points[i].width, points[i - 1].width);

    trail->SetEmitting(false);
    size_t last = trail->PointCount();
    // 40 frames are about 0.67 s, longer than the 0.5 s a point lasts, so the trail runs out even
    // though the node keeps moving.
    for (int i = 0; i < 40; ++i) {
        node->SetLocalPosition({600.0f + static_cast<float>(i) * 10, 0});
        runtime.Frame(1.0 / 60);
        EXPECT_LE(trail->PointCount(), last);
        last = trail->PointCount();
    }
    EXPECT_EQ(trail->PointCount(), 0u);
}

TEST(TrailRenderer, StandingStillAddsNoPointsAndReenablingClears) {
    Runtime runtime;
    Node* node = Node::Create("trail");
    auto* trail = node->AddComponent<TrailRenderer>();
    runtime.RunFrames(10);
    // One point is placed at the start; the frames after it find the node in the same place and
    // add none.
    EXPECT_EQ(trail->PointCount(), 1u);
    node->SetLocalPosition({100, 0});
    runtime.Frame(1.0 / 60);
    EXPECT_EQ(trail->PointCount(), 2u);
    node->SetActive(false);
    node->SetActive(true);
    // Kept points would draw a ribbon from the old place to wherever the node is switched on
    // again.
    EXPECT_EQ(trail->PointCount(), 0u);
}

// Ten seconds of a trail moving every frame: the room of the aged points is taken back over and
// over, and every frame the trail is still the last half second of the path, oldest first.
TEST(TrailRenderer, ALongTrailKeepsTheLastHalfSecondOfItsPathInOrder) {
    Runtime runtime;
    Node* node = Node::Create("trail");
    auto* trail = node->AddComponent<TrailRenderer>();
    trail->SetTime(0.5f);
    trail->SetWidths(20, 0);
    for (int i = 0; i < 600; ++i) {
        node->SetLocalPosition({static_cast<float>(i) * 10, 0});
        runtime.Frame(1.0 / 60);
        const auto points = trail->Points();
        ASSERT_FALSE(points.empty());
        ASSERT_FLOAT_EQ(points.back().position.x, static_cast<float>(i) * 10) << "frame " << i;
        ASSERT_LE(points.size(), 31u) << "frame " << i;
        // The trail needs about 30 frames to fill, so the lower bound is checked only from frame
        // 40 on.
        if (i >= 40) {
            ASSERT_GE(points.size(), 29u) << "frame " << i;
        }
        for (size_t k = 1; k < points.size(); ++k) {
            ASSERT_FLOAT_EQ(points[k].position.x - points[k - 1].position.x, 10.0f) << "frame " << i << " point " << k;
            ASSERT_LT(points[k].age, points[k - 1].age);
            ASSERT_GE(points[k].width, points[k - 1].width);
        }
    }
}
