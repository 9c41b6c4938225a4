/*
 * Plays out the board's rules by running frames on the fixture's board. A typical test starts a
 * level, places balls by hand or drops the waiting one, lets time pass, then reads the controller,
 * the balls and the recorded sounds, haptics and view calls. Positions are built from the floor's
 * top and the configured radii (40 for a 2, 48 for a 4, 56 for an 8, 200 for a 2048), while
 * colliders have 96 percent of that. Reaching the level's target ends play, so tests that merge
 * without wanting a win choose a level with a higher one.
 */
#include <bit>
#include <cmath>
#include <limits>
#include <set>

#include "BoardFixture.h"
#include "audio/SFXPath.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactReceiver2D.h"
#include "engine/input/CanvasScaler.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "gameplay/GamePointNodeBase.h"

using namespace Game;

TEST_F(BoardFixture, FirstBallOfAnEmptyBoardIsTheFirstDropValueAndWaitsAtTheAnchor) {
    StartBoard();
    GameBallBase* ball = controller->CurBall();
    EXPECT_EQ(ball->Value(), GameConfig::Instance()->levels.Get(1)->dropValues[0]);
    // A waiting ball is kept out of the simulation, so it hangs at the anchor until it is
    // released.
    EXPECT_FALSE(ball->PhysicsEnabled());
    EXPECT_EQ(ball->LocalPosition(), controller->CurGameLevel()->EnterPos());
    EXPECT_EQ(ball->Name(), "ball_" + std::to_string(ball->UID));
    EXPECT_EQ(controller->CurGameLevel()->Name(), "level_1");
    EXPECT_FALSE(controller->PointNode()->RootShown());
    EXPECT_EQ(controller->PointNode()->Dots().size(), 49u);
}

TEST_F(BoardFixture, DroppedBallFallsBrisklyAndComesToRestOnTheFloor) {
    StartBoard();
    GameBallBase* ball = controller->CurBall();
    controller->OnDrag({120, 0});
    EXPECT_EQ(ball->LocalPosition().x, 120);
    EXPECT_TRUE(controller->PointNode()->RootShown());
    controller->OnRelease({120, 0});
    EXPECT_EQ(controller->CurBall(), nullptr);
    EXPECT_FALSE(controller->PointNode()->RootShown());
    EXPECT_TRUE(ball->PhysicsEnabled());
    EXPECT_TRUE(ball->DropProtected());
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back().key, SFXPath::Fire);

    // From the anchor to the floor in about 0.6 s (eight times gravity); the bounces die down within three.
    const float rest = FloorTop() + ball->Collider()->Radius();
    // Stays at -1 if the ball does not get within 5 units of rest in 60 frames, so a ball that
    // never lands fails differently from one that lands late.
    double landed = -1;
    for (int frame = 1; frame <= 60 && landed < 0; ++frame) {
        runtime.Frame(1.0 / 60);
        if (ball->LocalPosition().y < rest + 5) landed = frame / 60.0;
    }
    EXPECT_GT(landed, 0);
    EXPECT_LT(landed, 0.7);
    runtime.RunFor(3.0);
    EXPECT_NEAR(ball->LocalPosition().y, rest, 2.0f);
    EXPECT_NEAR(ball->LocalPosition().x, 120, 40.0f) << "rolls a little, not away";
    // An exact comparison: the ball must be held still, not merely have become slow.
    EXPECT_EQ(ball->Body()->Velocity(), Engine::Vec2{}) << "held still after a second on the floor";
    EXPECT_GT(ball->OnGroundTime(), 0.0f);
    EXPECT_TRUE(ball->DropProtected()) << "only the floor touched it";
    // The next ball came in.
    ASSERT_NE(controller->CurBall(), nullptr);
    EXPECT_NE(controller->CurBall(), ball);
}

TEST_F(BoardFixture, TwoEqualBallsMergeIntoTheLowerOneWithTheNextValue) {
    StartBoard(3);  // target 32: the merge does not end the level
    GameBallBase* lower = Spawn(4, 0, RestY(4));
    // Two radii of 48 plus 40, so the upper ball starts 40 units clear and falls onto the lower.
    GameBallBase* upper = Spawn(4, 0, RestY(4) + 2 * 48 + 40);
    const int scoreBefore = controller->Score();
    int frames = 0;
    while (!controller->IsOnMerging() && frames++ < 120) runtime.Frame(1.0 / 60);
    while (controller->IsOnMerging() && frames++ < 240) runtime.Frame(1.0 / 60);
    // The counter runs on through both loops, so the merge has 240 frames, or 4 seconds, to begin
    // and end.
    ASSERT_LT(frames, 240);
    std::vector<GameBallBase*> left = Simulated();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], lower);
    EXPECT_EQ(lower->Value(), 8);
    // An 8 has the radius 56, so its collider measures 53.76; the merged ball must have taken on
    // the new size as well as the new value.
    EXPECT_NEAR(lower->Collider()->Radius(), 0.96f * 56, 0.01f);
    EXPECT_FALSE(upper->GetNode()->ActiveSelf()) << "the upper ball went to the pool";
    EXPECT_EQ(controller->PoolCount(), 1u);
    EXPECT_EQ(PitchesOf(SFXPath::Merge), std::vector<float>{1.0f});
    EXPECT_TRUE(PitchesOf(SFXPath::ComboVoicePath(2)).empty()) << "a single merge plays no combo voice";
    EXPECT_EQ(controller->MergedValue(), 8);
    // The chain score lands 0.7 s after the chain ends.
    runtime.RunFor(0.65);
    EXPECT_EQ(controller->Score(), scoreBefore);
    // Now 0.75 s after the chain, where the check before stood at 0.65 s: the two enclose the 0.7
    // s delay.
    runtime.RunFor(0.1);
    // The points are those of the value that merged, 4, not of the 8 it became.
    EXPECT_EQ(controller->Score(), scoreBefore + GameConfig::Instance()->balls.GetByValue(4)->score);
    EXPECT_EQ(UserMan::Instance().UserData().luckydrawScore, controller->Score());
    EXPECT_EQ(controller->State(), GameState::Playing);
}

TEST_F(BoardFixture, AChainOfThreeMergesCountsOneComboWithRisingPitch) {
    StartBoard(5);
    const auto* balls = &GameConfig::Instance()->balls;
    // The chain ends in a 16, so a target of at least 32 keeps the level from being won halfway.
    ASSERT_GE(GameConfig::Instance()->levels.Get(5)->targetValue, 32);
    view->landAtOnce = true;
    // A column 8, 4, 2 on the floor and a 2 falling onto it.
    float y = FloorTop();
    // Here y is the top of the column so far and each centre lies one radius above it. The tops
    // rise by 112, 96 and 80, so the balls touch without overlapping.
    Spawn(8, 0, y + 56);
    y += 2 * 56;
    Spawn(4, 0, y + 48);
    y += 2 * 48;
    Spawn(2, 0, y + 40);
    y += 2 * 40;
    // The falling 2 starts with a gap of 160 to the column. It makes a 4 with the top ball, that
    // makes an 8 with the next, and that the final 16.
    Spawn(2, 0, y + 200);
    runtime.RunFor(3.0);
    std::vector<GameBallBase*> left = Simulated();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->Value(), 16);
    // The pitch climbs by 0.1 with each merge of the chain.
    EXPECT_EQ(PitchesOf(SFXPath::Merge), (std::vector<float>{1.0f, 1.1f, 1.2f}));
    EXPECT_EQ(PitchesOf(SFXPath::ComboVoicePath(3)).size(), 1u);
    // The combo count is asked for at each merge, yet the view hears of a single combo of 3 and
    // one voice plays.
    EXPECT_EQ(comboReports, 3);
    EXPECT_EQ(view->combos, std::vector<int>{3});
    EXPECT_EQ(view->scores, (std::vector<int>{balls->GetByValue(2)->score, balls->GetByValue(4)->score,
                                             balls->GetByValue(8)->score}));
    EXPECT_EQ(view->flights, 1) << "one flight for the chain";
    EXPECT_EQ(view->lights, 3);
    EXPECT_EQ(controller->Score(), balls->GetByValue(2)->score + balls->GetByValue(4)->score + balls->GetByValue(8)->score);
}

TEST_F(BoardFixture, BallsOfDifferentValuesDoNotMerge) {
    StartBoard(3);
    GameBallBase* lower = Spawn(4, 0, RestY(4));
    // Radii of 48 and 40 plus a gap of 30: a short fall that ends in a real touch.
    GameBallBase* upper = Spawn(2, 0, RestY(4) + 48 + 40 + 30);
    upper->SetDropProtected(true);
    runtime.RunFor(2.0);
    EXPECT_EQ(Simulated().size(), 2u);
    EXPECT_EQ(lower->Value(), 4);
    EXPECT_EQ(upper->Value(), 2);
    EXPECT_TRUE(PitchesOf(SFXPath::Merge).empty());
    EXPECT_FALSE(upper->DropProtected()) << "touching another ball ends the protection";
    EXPECT_FALSE(haptics.empty()) << "a protected ball landing on the pile gives the hit feedback";
    // They lie on each other, not in each other.
    const float gap = Engine::Vec2::Distance(lower->LocalPosition(), upper->LocalPosition());
    // Allows 2 units of overlap, since a physics solver lets resting bodies sink into each other
    // slightly.
    EXPECT_GE(gap, lower->Collider()->Radius() + upper->Collider()->Radius() - 2.0f);
}

// A ball knows the ball it touched from that ball's collider, not from node names: a body that
// merely carries a ball's name ("ball_<id>", a decoration, a copy) touching a ball merges nothing
// and never reaches the ball of that id lying elsewhere.
TEST_F(BoardFixture, ABodyNamedLikeABallIsNoBall) {
    StartBoard(3);
    GameBallBase* far = Spawn(2, -300, RestY(2));
    GameBallBase* near = Spawn(2, 300, RestY(2));
    // Carries the far ball's id in its name, so a lookup by name would find a ball 600 units from
    // the touch.
    Engine::Node* namesake = Engine::Node::Create("ball_" + std::to_string(far->UID), controller->BallNode());
    namesake->SetLocalPosition({300, RestY(2) + 120});
    namesake->AddComponent<Engine::Rigidbody2D>();
    namesake->AddComponent<Engine::CircleCollider2D>()->SetRadius(38);
    runtime.RunFor(1.5);
    EXPECT_EQ(Simulated().size(), 2u);
    EXPECT_EQ(far->Value(), 2);
    EXPECT_EQ(near->Value(), 2);
    EXPECT_TRUE(PitchesOf(SFXPath::Merge).empty()) << "no merge with a ball that was never touched";
    // Touching centres are about 38.4 + 38 = 76.4 apart, so less than 90 proves that the two
    // really met.
    EXPECT_LT(Engine::Vec2::Distance(namesake->LocalPosition().XY(), near->LocalPosition()), 90.0f)
        << "the namesake lies on the near ball";
}

TEST_F(BoardFixture, OnlyABallWithoutDropProtectionAboveTheDeadLineLosesTheGame) {
    StartBoard();
    const float above = controller->DeadPos().y + 100;
    // Placed 600 units from the second ball, because a touch between them would end the protection
    // and spoil the comparison.
    GameBallBase* guarded = Spawn(2, -300, above);
    guarded->SetDropProtected(true);
    runtime.Frame(1.0 / 60);
    EXPECT_EQ(controller->State(), GameState::Playing);
    EXPECT_GT(controller->WarningCount(), -1);
    EXPECT_FALSE(controller->CurGameLevel()->WarningShown()) << "a protected ball is not counted";

    GameBallBase* bare = Spawn(4, 300, above);
    bare->SetDropProtected(false);
    // One frame is enough: the loss comes at once, without a period of grace.
    runtime.Frame(1.0 / 60);
    EXPECT_EQ(controller->State(), GameState::Lose);
}

TEST_F(BoardFixture, ABallBetweenTheLinesShowsTheWarning) {
    StartBoard();
    // The midpoint between the lines lowered by the 2's radius of 40, which puts the ball's top
    // edge at the midpoint.
    const float between = (controller->WarningPos().y + controller->DeadPos().y) / 2 - 40;
    GameBallBase* ball = Spawn(2, 0, between);
    // Without gravity the ball stays between the lines for the frame being checked.
    ball->Body()->SetGravityScale(0);
    ball->SetDropProtected(false);
    runtime.Frame(1.0 / 60);
    EXPECT_EQ(controller->State(), GameState::Playing);
    EXPECT_EQ(controller->WarningCount(), 1);
    EXPECT_TRUE(controller->CurGameLevel()->WarningShown());
}

TEST_F(BoardFixture, ABallOutsideTheBoxLeavesThroughTheBound) {
    StartBoard();
    // Spawn sets the position directly, without the correction a release makes, so the ball really
    // starts 200 units beyond the wall's inner face at -500.
    GameBallBase* ball = Spawn(2, -700, 0);
    runtime.RunFor(1.0);
    EXPECT_FALSE(ball->PhysicsEnabled());
    EXPECT_FALSE(ball->GetNode()->ActiveSelf());
    for (GameBallBase* b : controller->Balls()) EXPECT_NE(b, ball);
}

TEST_F(BoardFixture, ABallReleasedPastOrInAWallLandsInTheBox) {
    StartBoard();
    const auto inside = controller->CurGameLevel()->Inside(controller->BallNode());
    ASSERT_TRUE(inside.has_value());
    EXPECT_FLOAT_EQ(inside->Min().x, -500);
    EXPECT_FLOAT_EQ(inside->Max().x, 500);
    EXPECT_NEAR(inside->Min().y, FloorTop(), 0.01);
    // Beyond a wall, in a wall's outer half, in its inner half, at its inner face.
    for (const float x : {-900.0f, -540.0f, -520.0f, -500.0f, 500.0f, 520.0f, 540.0f, 900.0f}) {
        // The next ball needs time to enter; up to 2 seconds are allowed for it.
        for (int i = 0; i < 120 && !controller->CurBall(); ++i) runtime.Frame(1.0 / 60);
        GameBallBase* ball = controller->CurBall();
        ASSERT_NE(ball, nullptr);
        const int uid = ball->UID;
        // The collider's radius, not the configured one, is what has to fit between the walls.
        const float r = 0.96f * ball->Radius();
        controller->OnDrag({x, 0});
        EXPECT_FLOAT_EQ(ball->LocalPosition().x, x) << "aiming is not held inside";
        controller->OnRelease({x, 0});
        // For a 2 this is 500 - 38.4 = 461.6, on the side it was released on.
        EXPECT_FLOAT_EQ(std::abs(ball->LocalPosition().x), 500 - r) << x << ": brought to the wall's face";
        runtime.RunFor(1.5);
        // A ball that went through the pool comes back with another id, so an unchanged id shows
        // that it did not leave in between.
        ASSERT_EQ(ball->UID, uid) << x << ": the ball is still on the board";
        EXPECT_TRUE(ball->PhysicsEnabled()) << x;
        EXPECT_GE(ball->LocalPosition().x - r, -500 - 1) << x;
        EXPECT_LE(ball->LocalPosition().x + r, 500 + 1) << x;
        // Clearing the ball away also keeps the next drop from merging with it or landing on it.
        controller->SaveBallToPool(ball);  // room for the next
    }
}

TEST_F(BoardFixture, SavedBoardComesBackAndTheWaitingBallIsNotSaved) {
    StartBoard();
    // The two lie 400 units apart and have different values, so they reach the save untouched.
    Spawn(8, -200, RestY(8));
    Spawn(2, 200, RestY(2));
    runtime.RunFor(0.2);
    const std::vector<UserBallInfo> saved = controller->OutputBallInfo();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].id, controller->GetBallConfigByValue(8)->id);
    EXPECT_NEAR(saved[0].x, -200, 1.0f);

    // With true the list is ignored: the board stays at 2 balls instead of growing to 4.
    controller->InitBallInfo(saved, true);
    EXPECT_EQ(Simulated().size(), 2u) << "a continuing level keeps its board";
    // With false the list is added to what lies there: 2 balls plus the valid 4 make 3, and id 99
    // has no row.
    controller->InitBallInfo({{controller->GetBallConfigByValue(4)->id, 0, 0}, {99, 0, 0}}, false);
    EXPECT_EQ(Simulated().size(), 3u) << "the unknown id is left out";
    const int id = controller->GetBallConfigByValue(2)->id;
    // Not a number, infinite, and finite but absurdly far: a check for finite values alone would
    // let the last one through.
    controller->InitBallInfo({{id, std::nanf(""), 0}, {id, 0, std::numeric_limits<float>::infinity()}, {id, 1e30f, 0}}, false);
    EXPECT_EQ(Simulated().size(), 3u) << "impossible positions are left out";
    runtime.RunFor(0.5);
    EXPECT_EQ(Simulated().size(), 3u);
}

TEST(GameControllerIds, BallNamesParseToIds) {
    struct Case {
        const char* name;
        int uid;
    };
    // Repeated prefixes are all stripped and a bare number is accepted, but characters after the
    // digits make the whole name invalid. The result -1 means no id, so 0 remains a real one.
    for (const Case& c : {Case{"ball_17", 17}, Case{"ball_0", 0}, Case{"", -1}, Case{"ball_", -1}, Case{"wall_ground", -1},
                          Case{"ball_12x", -1}, Case{"ball_ball_5", 5}, Case{"42", 42}})
        EXPECT_EQ(GameController::BallNameToUID(c.name), c.uid) << c.name;
}

TEST_F(BoardFixture, IdsWrapToOneAfterTheLargestInteger) {
    // The next id is then the largest int. Adding one more would overflow, which is undefined for
    // signed numbers, so counting starts again at 1 and passes over 0.
    controller->SetBid(std::numeric_limits<int>::max() - 1);
    EXPECT_EQ(controller->GenUid(), std::numeric_limits<int>::max());
    EXPECT_EQ(controller->GenUid(), 1);
}

TEST_F(BoardFixture, TwoBallsOf2048MergeIntoOneThatWinsAndLeavesTheBoard) {
    StartBoard(1);
    const int goalsBefore = UserMan::Instance().UserData().totalGoalNum;
    Spawn(2048, 0, RestY(2048));
    Spawn(2048, 0, RestY(2048) + 2 * 200 + 20);
    runtime.RunFor(1.0);
    EXPECT_EQ(controller->State(), GameState::Win);
    // Differs from an ordinary win, where the ball that reached the target stays on the board.
    EXPECT_TRUE(Simulated().empty()) << "the winning 2048 is taken off the board";
    EXPECT_EQ(controller->CurBall(), nullptr) << "the waiting ball went back to the pool";
    EXPECT_EQ(UserMan::Instance().UserData().totalGoalNum, goalsBefore + 1);
    // The value is still reported although the ball itself has gone.
    EXPECT_EQ(controller->MergedValue(), 2048);
}

TEST_F(BoardFixture, AMergeReachingTheTargetWinsAndKeepsTheBall) {
    StartBoard(1);  // target 8
    Spawn(4, 0, RestY(4));
    // Starts 20 units clear; 4 and 4 make 8, exactly the target, so reaching it is enough.
    Spawn(4, 0, RestY(4) + 2 * 48 + 20);
    runtime.RunFor(1.0);
    EXPECT_EQ(controller->State(), GameState::Win);
    ASSERT_EQ(Simulated().size(), 1u);
    EXPECT_EQ(Simulated()[0]->Value(), 8);
}

TEST_F(BoardFixture, TouchesDragTheWaitingBallAndReleaseDropsIt) {
    StartBoard();
    GameBallBase* ball = controller->CurBall();
    Engine::CanvasScaler* camera = UIMan::Instance().UICamera();
    ASSERT_NE(camera, nullptr);
    // Turns a place in the ball node into screen coordinates, so the touches pass through the real
    // input path and its conversion back.
    auto screenAt = [&](float x) {
        return camera->WorldToScreen(controller->BallNode()->TransformPoint({x, 0}));
    };
    // One touch event is fed per frame, so that the controller sees down, move and up as separate
    // steps.
    Engine::Input::FeedTouch(0, Engine::PointerAction::Down, screenAt(-100));
    runtime.Frame(1.0 / 60);
    Engine::Input::FeedTouch(0, Engine::PointerAction::Move, screenAt(200));
    runtime.Frame(1.0 / 60);
    EXPECT_NEAR(ball->LocalPosition().x, 200, 0.5f);
    EXPECT_NEAR(controller->TouchPos().x, 200, 0.5f);
    EXPECT_FALSE(ball->PhysicsEnabled());
    Engine::Input::FeedTouch(0, Engine::PointerAction::Up, screenAt(200));
    runtime.Frame(1.0 / 60);
    EXPECT_TRUE(ball->PhysicsEnabled());
    EXPECT_TRUE(ball->DropProtected());
    EXPECT_NE(controller->CurBall(), ball);
}

TEST_F(BoardFixture, AReleaseWhileTheNextBallEntersDropsNothing) {
    StartBoard();
    Drop(0);
    // Confirms the situation under test: the old ball is gone and the next has not arrived yet.
    ASSERT_EQ(controller->CurBall(), nullptr);
    const size_t simulated = Simulated().size();
    controller->OnDrag({100, 0});
    controller->OnRelease({100, 0});
    EXPECT_EQ(Simulated().size(), simulated);
    EXPECT_FALSE(controller->PointNode()->RootShown());
}

TEST(SFXPathKeys, ComboVoicesClampToTheFiveVoices) {
    struct Case {
        int number;
        const char* key;
    };
    // Numbers 2 to 6 map to the five voices in order; 1 shares the first and anything above 6
    // shares the last.
    for (const Case& c : {Case{1, "sounds/sfx_combo_bingo"}, Case{2, "sounds/sfx_combo_bingo"},
                          Case{3, "sounds/sfx_combo_bingocool"}, Case{4, "sounds/sfx_combo_bingonice"},
                          Case{5, "sounds/sfx_combo_bingobang"}, Case{6, "sounds/sfx_combo_supperbingo"},
                          Case{9, "sounds/sfx_combo_supperbingo"}})
        EXPECT_EQ(SFXPath::ComboVoicePath(c.number), c.key) << c.number;
    EXPECT_EQ(SFXPath::Merge, "sounds/sfx_merge");
}

TEST_F(BoardFixture, AProtectedBallKeepsItsProtectionOnTheFloorAndLosesItToTheNextBall) {
    StartBoard(3);
    GameBallBase* first = controller->CurBall();
    Drop(0);
    runtime.RunFor(2.0);
    EXPECT_TRUE(first->DropProtected());
    // Whatever the next ball is, landing on the first one ends both protections.
    GameBallBase* second = nullptr;
    // The assignment inside the condition ends the wait on the first frame with a new ball, after
    // 60 frames at most.
    for (int i = 0; i < 60 && !(second = controller->CurBall()); ++i) runtime.Frame(1.0 / 60);
    ASSERT_NE(second, nullptr);
    // The values are drawn by the game and may be equal. Equal balls merge and one leaves for the
    // pool, so checking the protection of both makes sense only when they differ.
    const bool same = second->Value() == first->Value();
    Drop(0);
    runtime.RunFor(2.0);
    if (!same) {
        EXPECT_FALSE(first->DropProtected());
        EXPECT_FALSE(second->DropProtected());
    }
    EXPECT_FALSE(haptics.empty()) << "the protected ball's first touch gives the hit feedback";
}

TEST_F(BoardFixture, TheSightLineStopsAtTheFirstBodyBelowThePointer) {
    StartBoard();
    // The ray reaches 500 units down from the pointer; a ball held within that reach.
    GameBallBase* pile = Spawn(256, 0, controller->CurGameLevel()->EnterPos().y - 300);
    // Keeps the ball hanging in the ray's reach instead of falling out of it.
    pile->Body()->SetGravityScale(0);
    // A frame passes before aiming, so the simulation knows the ball when the ray is cast.
    runtime.Frame(1.0 / 60);
    controller->OnDrag({0, 0});
    const float top = pile->Position().y + pile->Collider()->Radius();
    int shown = 0, hidden = 0;
    for (const auto& dot : controller->PointNode()->Dots()) {
        const bool above = dot.y > top;
        EXPECT_EQ(dot.node->ActiveSelf(), above) << dot.node->Name();
        (above ? shown : hidden)++;
    }
    // Both counts must be positive, or the loop would also pass with the whole line shown or the
    // whole line hidden.
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);

    // Nothing within reach: the whole line shows.
    controller->SaveBallToPool(pile);
    runtime.Frame(1.0 / 60);
    controller->OnDrag({0, 0});
    for (const auto& dot : controller->PointNode()->Dots()) EXPECT_TRUE(dot.node->ActiveSelf()) << dot.node->Name();
}

TEST_F(BoardFixture, HitFeedbackPulsesAtMostOncePerThreeTenthsOfASecond) {
    StartBoard(3);
    // Four protected balls landing on a row of others of different values within a moment.
    for (int i = 0; i < 4; ++i) Spawn(8, -300 + 200 * i, RestY(8));
    // Lets the row settle, then forgets the pulses made so far, so that those of the second row
    // are counted alone.
    runtime.RunFor(0.3);
    haptics.clear();
    // Each 2 hangs 10 units above its own 8, and neighbours stand 200 apart, so the four touches
    // come almost together.
    for (int i = 0; i < 4; ++i) Spawn(2, -300 + 200 * i, RestY(8) + 56 + 40 + 10)->SetDropProtected(true);
    // Shorter than the 0.3 s limit, so a second pulse cannot be due yet.
    runtime.RunFor(0.25);
    EXPECT_EQ(haptics.size(), 1u) << "one pulse, then quiet";
}

TEST_F(BoardFixture, ATouchOverAUIElementNeverMovesOrDropsTheBall) {
    StartBoard();
    GameBallBase* ball = controller->CurBall();
    Engine::Node* panel = Engine::Node::Create("panel", UIMan::GetRootNode(UILayer::Popup));
    panel->SetAnchors({0, 0}, {1, 1});
    // The panel fills the popup layer and takes raycasts, so each touch below lands on a UI
    // element.
    panel->AddComponent<Engine::Image>()->SetRaycastTarget(true);
    Engine::CanvasScaler* camera = UIMan::Instance().UICamera();
    const auto at = [&](float x) { return camera->WorldToScreen(controller->BallNode()->TransformPoint({x, 0})); };
    const Engine::Vec2 before = ball->LocalPosition();
    Engine::Input::FeedTouch(0, Engine::PointerAction::Down, at(150));
    runtime.Frame(1.0 / 60);
    Engine::Input::FeedTouch(0, Engine::PointerAction::Move, at(250));
    runtime.Frame(1.0 / 60);
    Engine::Input::FeedTouch(0, Engine::PointerAction::Up, at(250));
    runtime.Frame(1.0 / 60);
    EXPECT_EQ(ball->LocalPosition(), before);
    EXPECT_EQ(controller->CurBall(), ball);
    EXPECT_FALSE(ball->PhysicsEnabled());
}

TEST_F(BoardFixture, LeavingTheFloorResetsTheGroundTimer) {
    StartBoard();
    GameBallBase* ball = Spawn(2, 0, RestY(2));
    runtime.RunFor(0.5);
    EXPECT_GT(ball->OnGroundTime(), 0.3f);
    // Throws the ball upward, off the floor.
    ball->Body()->SetVelocity({0, 800});
    runtime.RunFor(0.1);
    // The timer drops to exactly zero while the ball is in the air, so time on the floor does not
    // add up over several bounces.
    EXPECT_EQ(ball->OnGroundTime(), 0.0f);
}

TEST_F(BoardFixture, AMergeOrderLapsesOnceEitherBallHasLeftPlay) {
    StartBoard();
    GameBallBase* a = Spawn(2, -200, RestY(2));
    GameBallBase* b = Spawn(2, 200, RestY(2));
    // Notes each ball's id as it is now next to the reference; the id is what tells a reused ball
    // from the one the order meant.
    auto orderFor = [](GameBallBase* host, GameBallBase* other) {
        BallMergeEvent order;
        order.host = Engine::Ref<GameBallBase>(host);
        order.other = Engine::Ref<GameBallBase>(other);
        order.value = host->Value();
        order.hostUid = host->UID;
        order.otherUid = other->UID;
        return order;
    };
    const BallMergeEvent order = orderFor(a, b);
    EXPECT_TRUE(order.CanMerge());

    // `a` merges away elsewhere and the pool hands it out again as the next ball, of the same
    // value, waiting at the drop point: the old order must not take it.
    controller->SaveBallToPool(a);
    GameBallBase* again = controller->FetchBall(controller->GetBallConfigByValue(2)->id);
    // The pool must hand back the same object, or the test proves nothing: the reference in the
    // old order is still good and only the id differs.
    ASSERT_EQ(again, a);
    EXPECT_FALSE(order.CanMerge()) << "the waiting ball is not the ball the order was made for";
    // With physics on again, the ball's state no longer stands in the way, so the changed id alone
    // has to refuse the order.
    a->SetPhysicsEnabled(true);
    EXPECT_FALSE(order.CanMerge()) << "dropped again, it is still another ball";

    // A ball out of play never merges, even with an order made for it as it is now.
    a->SetPhysicsEnabled(false);
    // The opposite case: the order carries the current ids, so being out of play is the sole
    // reason to refuse.
    EXPECT_FALSE(orderFor(b, a).CanMerge()) << "waiting or entering";
    a->SetPhysicsEnabled(true);
    EXPECT_TRUE(orderFor(b, a).CanMerge());
    EXPECT_FALSE(orderFor(b, controller->CurBall()).CanMerge()) << "the ball waiting at the drop point";
}

TEST_F(BoardFixture, WhilePlayingABallAlwaysWaitsOrEnters) {
    StartBoard();
    GameBallBase* waiting = controller->CurBall();
    ASSERT_NE(waiting, nullptr);
    // Something other than a release takes the waiting ball off the board.
    controller->SaveBallToPool(waiting);
    // A single frame is enough for the controller to notice that no ball is waiting and to call
    // the next.
    runtime.Frame(1.0 / 60);
    EXPECT_TRUE(controller->IsBallEntering()) << "the next ball is on its way";
    runtime.RunFor(0.6);
    ASSERT_NE(controller->CurBall(), nullptr);
    EXPECT_TRUE(controller->CurBall()->GetNode()->ActiveSelf());
    EXPECT_EQ(controller->CurBall()->LocalPosition(), controller->CurGameLevel()->EnterPos());

    // The same when the entering ball is taken away before it arrives.
    Drop(0);
    ASSERT_TRUE(controller->IsBallEntering());
    GameBallBase* entering = nullptr;
    // The entering ball is already in the list but not yet simulated, which tells it from the
    // dropped one.
    for (GameBallBase* b : controller->Balls())
        if (!b->PhysicsEnabled()) entering = b;
    ASSERT_NE(entering, nullptr);
    controller->SaveBallToPool(entering);
    runtime.RunFor(0.7);
    EXPECT_NE(controller->CurBall(), nullptr);

    // Not while the game waits for something else: outside play nothing enters by itself.
    controller->SetState(GameState::Win);
    controller->SaveBallToPool(controller->CurBall());
    // Counted after the waiting ball has gone, so a ball entering by itself would raise the
    // number.
    const size_t onBoard = controller->Balls().size();
    runtime.RunFor(0.7);
    EXPECT_FALSE(controller->IsBallEntering());
    EXPECT_EQ(controller->Balls().size(), onBoard);
}

TEST_F(BoardFixture, ASavedBoardLongerThanTheBoxCanHoldComesBackCutToTheBoxAndPlaysOn) {
    StartBoard();
    const auto box = controller->CurGameLevel()->Inside(controller->BallNode());
    ASSERT_TRUE(box.has_value());
    const BallConfig& smallest = GameConfig::Instance()->balls.datas.front();
    const float r = 0.96f * smallest.radius;
    const float area = box->size.x * box->size.y;
    // How many balls a restore accepts; the two checks below bound it from both sides instead of
    // repeating its formula.
    const size_t most = controller->MaxRestoredBalls();
    // The densest pile of the smallest ball there is (hexagonal) still comes back whole.
    EXPECT_GT(most, static_cast<size_t>(0.9069f * area / (3.14159f * r * r)));
    // Allows each ball a cell of 2r², half the 4r² it would take on a plain square grid.
    EXPECT_LE(most, static_cast<size_t>(area / (2 * r * r)));

    // Ten thousand balls of the smallest kind on a grid as tight as the bound, row upon row
    // from the floor up: the first ones fill the box, each lying a little in its neighbours.
    std::vector<UserBallInfo> saved;
    // The side of a square such that `most` of them cover the box. By the bound above it is at
    // least 1.41r, against the 2r at which balls just touch.
    const float step = std::sqrt(area / static_cast<float>(most));
    const int columns = static_cast<int>((box->size.x - 2 * r) / step) + 1;
    for (int i = 0; saved.size() < 10000; ++i) {
        UserBallInfo info;
        info.id = smallest.id;
        // The remainder of i by the columns gives the place in the row and the quotient the row,
        // so the list fills the floor first and then climbs.
        info.x = box->Min().x + r + static_cast<float>(i % columns) * step;
        info.y = box->Min().y + r + static_cast<float>(i / columns) * step;
        saved.push_back(info);
    }
    {
        Engine::LogCapture log;
        controller->InitBallInfo(saved, false);
        // The warning names both numbers, those left out and those kept, and together they make
        // the full 10000.
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, std::to_string(10000 - most) + " beyond the first " +
                                                                std::to_string(most) + " were left out"));
    }
    ASSERT_EQ(Simulated().size(), most);
    // Compared before a frame runs, since the overlapping balls then move. It also shows that the
    // restored balls keep the order of the list.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(Simulated()[i]->LocalPosition(), saved[i].GetLocalPosition()) << "the first ones of the list come back";
    // The crowd pushes itself apart and merges while frames go on; the waiting ball stays.
    runtime.RunFor(1.0);
    // Merging can lower the count, but no frame may raise it.
    EXPECT_LE(Simulated().size(), most);
    EXPECT_TRUE(controller->IsBallMerge() || controller->IsOnMerging());
    EXPECT_NE(controller->CurBall(), nullptr);
}

TEST_F(BoardFixture, SavedBallsLyingDeepInOtherSavedBallsAreLeftOut) {
    StartBoard();
    const BallConfig* two = controller->GetBallConfigByValue(2);
    const BallConfig* big = controller->GetBallConfigByValue(2048);
    const float y = RestY(2048);
    // A 2048 still growing from its merge lies in its neighbour by the growth (200 - 172); a 2
    // at the same place as another, or with its centre inside the 2048, is damage.
    const std::vector<UserBallInfo> saved = {
        {big->id, 0, y},
        {two->id, -(200 + 40 - 28), y},
        {two->id, -(200 + 40 - 28), y},
        {two->id, 150, y},
        {two->id, 400, y},
        {two->id, 400 + 2 * 40 - 3, y},
    };
    Engine::LogCapture log;
    controller->InitBallInfo(saved, false);
    std::vector<Engine::Vec2> back;
    for (GameBallBase* b : Simulated()) back.push_back(b->LocalPosition());
    // Kept are entries 0, 1, 4 and 5. Entry 1 overlaps the 2048 by 28 and entry 5 overlaps entry 4
    // by 3, both shallow. Entry 2 repeats entry 1's place, and entry 3 has its centre 150 from the
    // middle of a ball of radius 200.
    EXPECT_EQ(back, (std::vector<Engine::Vec2>{saved[0].GetLocalPosition(), saved[1].GetLocalPosition(),
                                               saved[4].GetLocalPosition(), saved[5].GetLocalPosition()}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "2 saved balls lying deep in other saved balls were left out"));
}

TEST_F(BoardFixture, ABoardSavedUnderThisFloorIsRaisedOntoItAndKeptBetweenTheWalls) {
    StartBoard();
    const BallConfig* two = controller->GetBallConfigByValue(2);
    const BallConfig* big = controller->GetBallConfigByValue(256);
    const float floor = FloorTop(), drop = 210;  // a longer phone's floor lay 210 lower
    // Collider radii, because the walls and the floor meet the collider and not the drawn ball.
    const float rBig = 0.96f * big->radius, rTwo = 0.96f * two->radius;
    // A 256 at the right wall, and a 2 saved past that wall, where the 256 now is once both are
    // brought between the walls; and one ball far deeper than any floor, which is damage.
    const std::vector<UserBallInfo> saved = {
        {big->id, 500 - rBig, floor - drop + rBig},
        {two->id, 530, floor - drop + rTwo},
        {two->id, 0, floor - 2000},
    };
    Engine::LogCapture log;
    controller->InitBallInfo(saved, false);
    const auto balls = Simulated();
    // Two of the three return; the one saved 2000 below the floor is too deep to be raised.
    ASSERT_EQ(balls.size(), 2u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "a saved ball at an impossible position was left out"));
    // The 256 keeps its x and rises by the whole 210, from below the floor to lying on it.
    EXPECT_EQ(balls[0]->LocalPosition(), (Engine::Vec2{500 - rBig, floor + rBig})) << "raised onto this floor";
    const Engine::Vec2 moved = balls[1]->LocalPosition();
    EXPECT_FLOAT_EQ(moved.x, 500 - rTwo) << "between the walls";
    // Moving both balls between the walls puts them over each other. The 2 stays against the wall,
    // so the room it needs has to come from height.
    EXPECT_GE(Engine::Vec2::Distance(moved, balls[0]->LocalPosition()), rBig + rTwo - 0.01f) << "lifted off the 256";
    // No complaint about space: the lifted ball found a free place.
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Warning, "do not fit"));
}

namespace {

// Counts the contact calls a ball hears, by kind and by what it touched.
struct HeardContacts : Engine::ContactReceiver2D {
    enum Touched { kFloor, kBall, kWall };
    int stays[3] = {0, 0, 0};
    int enters[3] = {0, 0, 0};
    // Asks the collider for its owning ball first and then whether the node is ground; whatever
    // remains counts as wall, including a contact without a collider that is not ground.
    static Touched Of(const Engine::Collision2D& c) {
        if (c.Collider() && c.Collider()->Owner<GameBallBase>()) return kBall;
        return GameBallBase::IsGround(c.GetNode()) ? kFloor : kWall;
    }
    void OnCollisionEnter2D(const Engine::Collision2D& c) override { ++enters[Of(c)]; }
    void OnCollisionStay2D(const Engine::Collision2D& c) override { ++stays[Of(c)]; }
};

}  // namespace

// The stays of a resting pile come to a ball only where they can matter: from the floor (which
// holds the pile still), from a ball of its own value (they may merge) and, while it is
// protected, from any ball (its first touch ends the protection). A wall, or a ball of another
// value, is heard when it comes and goes, not while it lies there.
TEST_F(BoardFixture, ABallHearsTheStaysOfTheFloorOfItsValueAndWhileProtectedOfEveryBall) {
    using H = HeardContacts;
    StartBoard(3);
    const auto box = controller->CurGameLevel()->Inside(controller->BallNode());
    ASSERT_TRUE(box);
    // Side by side on the floor against the left wall, their colliders touching.
    GameBallBase* four = Spawn(4, 0, RestY(4));
    // Both balls are spawned at x 0, on top of each other, and moved apart before a frame runs, so
    // that overlap never reaches the physics.
    GameBallBase* eight = Spawn(8, 0, RestY(8));
    // Half a unit into the wall, so contact exists from the first step. With the wall's face at
    // -500 and a collider of 46.08 the centre lies at -454.42.
    const float x4 = box->Min().x + four->Collider()->Radius() - 0.5f;
    four->SetLocalPosition({x4, RestY(4)});
    // Again half a unit too close: 46.08 + 53.76 - 0.5 puts the 8 at 99.34 to the right of the 4.
    eight->SetLocalPosition({x4 + four->Collider()->Radius() + eight->Collider()->Radius() - 0.5f, RestY(8)});
    // The listeners are added before the first frame, otherwise the enter calls would be missed.
    auto* heardFour = four->GetNode()->AddComponent<H>();
    auto* heardEight = eight->GetNode()->AddComponent<H>();
    runtime.RunFor(0.2);
    // Without these touches the zero stay counts further down would prove nothing.
    ASSERT_EQ(heardFour->enters[H::kBall], 1) << "the two balls touch";
    ASSERT_EQ(heardFour->enters[H::kWall], 1) << "the 4 touches the wall";
    EXPECT_EQ(heardEight->enters[H::kBall], 1);
    EXPECT_GT(heardFour->stays[H::kFloor], 0);
    EXPECT_GT(heardEight->stays[H::kFloor], 0);
    EXPECT_EQ(heardFour->stays[H::kWall], 0) << "a wall it rests against changes nothing";
    EXPECT_EQ(heardFour->stays[H::kBall], 0) << "nor does a ball of another value lying there";
    EXPECT_EQ(heardEight->stays[H::kBall], 0);

    // The balls already lie against each other, so no new enter call comes; the protection can end
    // here only through a stay.
    four->SetDropProtected(true);
    runtime.Frame(1.0 / 60);
    EXPECT_GT(heardFour->stays[H::kBall], 0) << "a protected ball hears every ball it touches";
    // The 8 is not protected, so the same contact stays silent on its side.
    EXPECT_EQ(heardEight->stays[H::kBall], 0);
    EXPECT_FALSE(four->DropProtected()) << "and the touch ends its protection";
    EXPECT_FALSE(haptics.empty()) << "with the hit feedback";
    EXPECT_EQ(Simulated().size(), 2u);
}

TEST_F(BoardFixture, EveryBallValueHasAStayCategoryOfItsOwn) {
    std::set<uint32_t> seen;
    for (const BallConfig& row : GameConfig::Instance()->balls.datas) {
        const uint32_t category = GameBallBase::StayCategoryOf(row.value);
        // Exactly one bit, so that a mask can pick out one value without catching another.
        EXPECT_EQ(std::popcount(category), 1) << row.value;
        // Sharing a bit with these two would make a ball's stays be filtered like those of other
        // bodies.
        EXPECT_EQ(category & (Engine::Collider2D::kDefaultCategory | GameBallBase::kQuietStayCategory), 0u)
            << "never the floor's nor the walls'";
        // insert reports false for a category already seen, which would mean that two values
        // cannot be told apart.
        EXPECT_TRUE(seen.insert(category).second) << "value " << row.value << " shares its category";
    }
}
