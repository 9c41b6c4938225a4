// The hammer and bomb effects on their shipped templates: what shows when, and that every
// callback a skill waits for comes exactly once.

#include "FxFixture.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Node.h"
#include "gameplay/FxBomb.h"
#include "gameplay/FxHammer.h"

namespace {

using FxSkillsTest = FxFixture;

// Describes track 0 as one string, with " (loop)" added for a looping entry, so one comparison
// covers both the clip and its loop flag. A null skeleton and an empty track both give "(none)".
std::string Playing(const Engine::SkeletonAnimation* skeleton) {
    auto entry = skeleton ? skeleton->GetCurrent(0) : nullptr;
    return entry ? entry->Animation() + (entry->Loop() ? " (loop)" : "") : "(none)";
}

TEST_F(FxSkillsTest, TheHammerHoversOverItsBallAndSwingsInFromTheSideWithRoom) {
    Game::FxHammer* hammer = Game::FxHammer::Create(root->Find("fx"));
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(hammer->Name(), "fx_hammer");
    EXPECT_FALSE(hammer->Active()) << "hidden until the hammer is taken up";
    // The centre decides the side: a ball left of it gets a positive x scale on the hammer, and a
    // ball right of it a negative one, which mirrors the hammer.
    const Engine::Vec3 centre = root->Find("fx")->WorldPosition();
    hammer->Show(centre + Engine::Vec3{-250, -600, 0});
    EXPECT_TRUE(hammer->Active());
    EXPECT_NEAR(hammer->Position().x, centre.x - 250, 1e-3);
    EXPECT_EQ(Playing(hammer->SpineHammer()), "loop_01 (loop)");
    EXPECT_EQ(Playing(hammer->SpineFx()), "loop_02 (loop)");
    EXPECT_FALSE(hammer->SpineFx2()->GetNode()->ActiveSelf()) << "no impact while it hovers";
    EXPECT_GT(hammer->SpineHammer()->GetNode()->LocalScale().x, 0) << "from the right over the left half";
    runtime.RunFor(2.0);
    EXPECT_TRUE(hammer->Active()) << "it hovers until the player taps";
    // Shown again without hiding first, so the mirroring must be worked out on every Show and not
    // only when the hammer appears.
    hammer->Show(centre + Engine::Vec3{250, -600, 0});
    EXPECT_LT(hammer->SpineHammer()->GetNode()->LocalScale().x, 0) << "mirrored over the right half";
}

TEST_F(FxSkillsTest, AStrikeHitsOnceAtTheImpactThenHidesTheHammer) {
    Game::FxHammer* hammer = Game::FxHammer::Create(root->Find("fx"));
    ASSERT_NE(hammer, nullptr);
    hammer->Show(root->Find("fx")->WorldPosition());
    runtime.RunFor(0.3);
    // Both callbacks write to one list, so the checks cover their order as well as how often each
    // one came.
    std::vector<std::string> calls;
    hammer->RestartSpine([&] { calls.push_back("hit"); }, [&] {
        calls.push_back("done");
        // The caller's own callback hides the hammer, so the hammer going inactive below also
        // shows that "done" has run.
        hammer->Hide();
    });
    EXPECT_TRUE(hammer->SpineFx2()->GetNode()->ActiveSelf()) << "the impact shows";
    EXPECT_EQ(Playing(hammer->SpineHammer()), "loop_01") << "one swing";
    // Counted from the strike, nothing may come by 0.4 s, the hit falls between 0.4 and 0.7 s, and
    // the end between 0.7 and 1.0 s.
    runtime.RunFor(0.4);
    EXPECT_TRUE(calls.empty()) << "the head has not landed yet";
    runtime.RunFor(0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"hit"}));
    EXPECT_TRUE(hammer->Active());
    runtime.RunFor(0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"hit", "done"}));
    EXPECT_FALSE(hammer->Active());
    // Extra time after the end, to catch a callback that comes a second time.
    runtime.RunFor(1.0);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(FxSkillsTest, TakingTheHammerUpAgainMidStrikeLandsThePendingStrikeFirst) {
    Game::FxHammer* hammer = Game::FxHammer::Create(root->Find("fx"));
    ASSERT_NE(hammer, nullptr);
    hammer->Show(root->Find("fx")->WorldPosition());
    int hits = 0, dones = 0;
    hammer->RestartSpine([&] { ++hits; }, [&] { ++dones; });
    // Early in the swing, before the hit is due, so both callbacks are still pending when Show is
    // called again.
    runtime.RunFor(0.1);
    hammer->Show(root->Find("fx")->WorldPosition());
    // No frame has run since Show, so it must have made both calls itself before returning. A
    // skill waiting on them would otherwise never finish.
    EXPECT_EQ(hits, 1) << "the ball of the first strike still goes";
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(Playing(hammer->SpineHammer()), "loop_01 (loop)") << "and the hammer hovers again";
    EXPECT_FALSE(hammer->SpineFx2()->GetNode()->ActiveSelf());
    // Runs past the times at which the first strike would have called back, to prove that those
    // calls were dropped once they had been made early.
    runtime.RunFor(2.0);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(dones, 1);
}

TEST_F(FxSkillsTest, ABombFliesToItsBallTurnedTowardsItLandsOnceAndBursts) {
    Game::FxBomb* bomb = Game::FxBomb::Create(root->Find("fx"));
    ASSERT_NE(bomb, nullptr);
    EXPECT_FALSE(bomb->Active());
    // The throw goes 600 to the left and 800 up, which makes the distance exactly 1000. The turn
    // from straight up is atan(600 / 800), about 36.87 degrees.
    const Engine::Vec3 from = root->Find("fx")->WorldPosition() + Engine::Vec3{400, -800, 0};
    const Engine::Vec3 to = from + Engine::Vec3{-600, 800, 0};
    const float seconds = Game::FxBomb::FlightSeconds(from, to);
    EXPECT_FLOAT_EQ(seconds, 1000 * Game::FxBomb::kSecondsPerUnit);
    int landed = 0;
    bomb->JumpTo(from, to, [&] { ++landed; });
    EXPECT_TRUE(bomb->Active());
    EXPECT_TRUE(bomb->Root()->ActiveSelf());
    EXPECT_FALSE(bomb->SpineBomb()->GetNode()->ActiveSelf());
    // Up turned towards the ball, up and to the left: a turn to the left (counter-clockwise).
    EXPECT_NEAR(bomb->Root()->LocalRotation(), 36.87f, 0.5f);
    // Halfway through the flight time an even climb would be 400 up. The eased y must already be
    // higher, while x should be about 300 to the left.
    runtime.RunFor(seconds * 0.5);
    EXPECT_EQ(landed, 0);
    const Engine::Vec3 mid = bomb->Position();
    EXPECT_GT(mid.y - from.y, 0.5f * (to.y - from.y)) << "the flight curve rises fast and slows towards the ball";
    EXPECT_NEAR(mid.x, from.x + 0.5f * (to.x - from.x), 25) << "x goes evenly";
    // The extra 0.05 s covers the rounding of the flight time to whole frames.
    runtime.RunFor(seconds * 0.5 + 0.05);
    EXPECT_EQ(landed, 1);
    EXPECT_NEAR(bomb->Position().x, to.x, 1e-2);
    EXPECT_NEAR(bomb->Position().y, to.y, 1e-2);
    // Landing swaps the two parts: the flying picture goes off and the burst skeleton comes on,
    // while the effect as a whole stays active until the burst ends.
    EXPECT_FALSE(bomb->Root()->ActiveSelf()) << "the bomb is gone, the burst shows";
    EXPECT_TRUE(bomb->SpineBomb()->GetNode()->ActiveSelf());
    EXPECT_EQ(Playing(bomb->SpineBomb()), "start_01");
    runtime.RunFor(1.0);
    EXPECT_FALSE(bomb->Active()) << "hidden when the burst ends";
    EXPECT_EQ(landed, 1);
}

TEST_F(FxSkillsTest, ABombThrownAgainInFlightLandsTheEarlierThrowAtOnce) {
    Game::FxBomb* bomb = Game::FxBomb::Create(root->Find("fx"));
    ASSERT_NE(bomb, nullptr);
    const Engine::Vec3 from = root->Find("fx")->WorldPosition();
    std::vector<int> landed;
    bomb->JumpTo(from, from + Engine::Vec3{0, 900, 0}, [&] { landed.push_back(1); });
    runtime.RunFor(0.2);
    bomb->JumpTo(from, from + Engine::Vec3{300, 400, 0}, [&] { landed.push_back(2); });
    // Checked before any frame runs, so the second JumpTo must have made the first throw's landing
    // call itself. The second throw has not landed yet.
    EXPECT_EQ(landed, (std::vector<int>{1}));
    runtime.RunFor(2.0);
    // Each throw lands once and in order. The first one must not call again when its own flight
    // time would have run out.
    EXPECT_EQ(landed, (std::vector<int>{1, 2}));
    EXPECT_FALSE(bomb->Active());
}

}  // namespace
