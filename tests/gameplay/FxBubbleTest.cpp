/*
 * Checks when the bubble and red packet effects appear, where they appear and when they hide
 * again, by starting each one and then running the simulated clock. The target bubble is created
 * under the "fx" node, while the other effects play on skeletons already present in the fixture.
 * Each timed test looks once shortly before the expected end and once after it, so both an early
 * and a late hide fail.
 */
#include "FxFixture.h"
#include "engine/anim/SkeletonAnimation.h"
#include "gameplay/FxBubble.h"
#include "gameplay/FxTXBubble.h"

namespace {

using FxBubbleTest = FxFixture;

TEST_F(FxBubbleTest, TheTargetBubbleOpensWhereAskedAndHidesAtItsEmptyEvent) {
    Game::FxBubble* bubble = Game::FxBubble::Create(root->Find("fx"));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->Name(), "target_fx");
    EXPECT_FALSE(bubble->Active()) << "hidden until played";
    // The position is a world position, so the offset is added to the root's own instead of being
    // used as it stands.
    const Engine::Vec3 at = root->WorldPosition() + Engine::Vec3{-200, 500, 0};
    bubble->Show(at);
    EXPECT_TRUE(bubble->Active());
    EXPECT_NEAR(bubble->Position().y, at.y, 1e-3);
    runtime.RunFor(1.0);
    EXPECT_TRUE(bubble->Active());
    // The total is now 1.3 s, so the hide has to come between 1.0 and 1.3 s after Show.
    runtime.RunFor(0.3);
    EXPECT_FALSE(bubble->Active());
    bubble->Show(at);
    EXPECT_TRUE(bubble->Active()) << "the same bubble plays again";
}

TEST_F(FxBubbleTest, TheMergeBubblePlaysOnceAtDoubleSpeedWhereAskedAndHides) {
    auto* skeleton = root->Find("ball_node/tx_bubble")->GetComponent<Engine::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    Engine::Node* node = skeleton->GetNode();
    EXPECT_FALSE(node->ActiveSelf());
    ASSERT_TRUE(Game::FxTXBubble::Play(skeleton, {150, -420}));
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 150);
    EXPECT_FLOAT_EQ(node->LocalPosition().y, -420);
    EXPECT_FLOAT_EQ(skeleton->TimeScale(), 2);
    EXPECT_EQ(skeleton->GetCurrent(0)->Animation(), "start_01");
    // At double speed 0.45 s covers 0.9 s of animation, short of its 1.2 s. The next step brings
    // it to 1.5 s, past the end.
    runtime.RunFor(0.45);
    EXPECT_TRUE(node->ActiveSelf());
    runtime.RunFor(0.3);  // 1.2 s of animation at double speed
    EXPECT_FALSE(node->ActiveSelf());
}

TEST_F(FxBubbleTest, TheRedPacketFlyPlaysStartOnceAndHides) {
    auto* skeleton = root->Find("spine_redbagfly")->GetComponent<Engine::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_TRUE(Game::FxTXBubble::PlayOnceAndHide(skeleton, "start"));
    EXPECT_TRUE(skeleton->GetNode()->ActiveSelf());
    runtime.RunFor(1.0);
    EXPECT_TRUE(skeleton->GetNode()->ActiveSelf());
    runtime.RunFor(0.3);
    EXPECT_FALSE(skeleton->GetNode()->ActiveSelf());
}

TEST_F(FxBubbleTest, AMissingAnimationHidesTheEffectInsteadOfLeavingItUp) {
    auto* skeleton = root->Find("spine_redbagfly")->GetComponent<Engine::SkeletonAnimation>();
    // Switched on first, so that the inactive state checked below can only come from the failed
    // play.
    skeleton->GetNode()->SetActive(true);
    EXPECT_FALSE(Game::FxTXBubble::PlayOnceAndHide(skeleton, "no_such_animation"));
    EXPECT_FALSE(skeleton->GetNode()->ActiveSelf());
    EXPECT_FALSE(Game::FxTXBubble::Play(nullptr, {}));
}

}  // namespace
