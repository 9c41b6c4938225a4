/*
 * Follows single balls through their life on a started board: skinning from a config row, growth
 * on upgrade, the trip through the pool, falling out of the world, rolling digits, trails, and
 * picture size against collider size. The tests start the board, spawn a ball or take the waiting
 * one, and then advance the fixture's runtime with RunFor or single Frame calls before reading
 * node, body and collider state. The config row supplies most of the expected sizes. Pool tests
 * compare pointers, because the same object has to return with a new value and a clean pose.
 */
#include "BoardFixture.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/ui/Image.h"
#include "engine/assets/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

using namespace Game;

TEST_F(BoardFixture, ABallIsSkinnedFromItsRow) {
    StartBoard();
    GameBallBase* ball = Spawn(64, 0, 0);
    const BallConfig* row = controller->GetBallConfigByValue(64);
    // The row's radius r sets three different sizes: the picture is 2r across, the mask 1.8r, and
    // the collider's radius is 0.96r. With r = 200 that gives 400, 360 and 192.
    EXPECT_EQ(ball->BallImage()->GetNode()->Size(), (Engine::Vec2{2 * row->radius, 2 * row->radius}));
    EXPECT_EQ(ball->mask->GetNode()->Size(), (Engine::Vec2{1.8f * row->radius, 1.8f * row->radius}));
    EXPECT_EQ(ball->BallImage()->GetSprite(), controller->GetBallSprite(64));
    EXPECT_EQ(ball->number->GetSprite(), controller->GetNumberSprite(64));
    EXPECT_NE(ball->BallImage()->GetSprite(), nullptr);
    EXPECT_FLOAT_EQ(ball->Collider()->Radius(), 0.96f * row->radius);
    EXPECT_EQ(ball->Body()->GravityScale(), 8.0f);
    const Engine::Vec2 screen = UIMan::Instance().ScreenSize();
    // The inner cast drops the fraction of the aspect ratio before 5 is added. A 1080 by 2340
    // screen gives 2.17, then 2, then a divisor of 7, so trail width changes in steps between
    // screen shapes.
    const float divisor = static_cast<float>(static_cast<int>(screen.y / screen.x) + 5);
    EXPECT_FLOAT_EQ(ball->ballTrail->StartWidth(), row->radius / divisor);
    EXPECT_EQ(ball->ballTrail->StartColor(), row->color);
    // Top is measured with the full row radius, not with the slightly smaller collider radius.
    EXPECT_EQ(ball->Top(), ball->AnchoredPos().y + row->radius);
}

TEST_F(BoardFixture, UpgradeGrowsTheColliderOverAFifthOfASecondAndAnswersItsSettleTime) {
    StartBoard();
    GameBallBase* ball = Spawn(1024, 0, RestY(1024));
    // Without gravity the ball is not pulled down while it grows, so the checks see the upgrade
    // alone.
    ball->Body()->SetGravityScale(0);
    const BallConfig* next = controller->GetBallConfigByValue(2048);
    const int uid = controller->GenUid();
    EXPECT_FLOAT_EQ(ball->Upgrade(*next, uid, Engine::ContactPoint2D{}), 0.3f);
    runtime.RunFor(0.05);
    EXPECT_EQ(ball->Value(), 1024) << "the new value arrives 0.1 s later";
    runtime.RunFor(0.1);
    EXPECT_EQ(ball->Value(), 2048);
    EXPECT_EQ(ball->Name(), "ball_" + std::to_string(uid));
    // This is read 0.15 s after the upgrade began. The radius must lie strictly between 165.12 and
    // 192, which fails both a collider that jumps to its final size and one that has not started
    // to grow.
    const float growing = ball->Collider()->Radius();
    EXPECT_GT(growing, 0.96f * 172);
    EXPECT_LT(growing, 0.96f * 200);
    runtime.RunFor(0.8);
    EXPECT_FLOAT_EQ(ball->Collider()->Radius(), 0.96f * 200);
    EXPECT_EQ(ball->number->GetNode()->LocalPosition().XY(), (Engine::Vec2{0, 0})) << "the digits come back to rest";
    EXPECT_EQ(ball->BallImage()->GetNode()->LocalScale().x, 1.0f);
}

TEST_F(BoardFixture, APooledBallIsReusedAndReskinned) {
    StartBoard();
    GameBallBase* ball = Spawn(8, 0, RestY(8));
    controller->SaveBallToPool(ball);
    EXPECT_FALSE(ball->GetNode()->ActiveSelf());
    EXPECT_FALSE(ball->PhysicsEnabled());
    EXPECT_EQ(controller->PoolCount(), 1u);
    // FetchBall takes a row's id, not a ball value. The pooled ball was an 8 and a 32 is asked
    // for, so the match on the pointer shows that a pooled ball can serve a different row.
    GameBallBase* again = controller->FetchBall(controller->GetBallConfigByValue(32)->id);
    EXPECT_EQ(again, ball);
    EXPECT_EQ(again->Value(), 32);
    EXPECT_TRUE(again->GetNode()->ActiveSelf());
    EXPECT_EQ(controller->PoolCount(), 0u);
}

TEST_F(BoardFixture, ABallFallingOutOfTheWorldIsHandedIn) {
    StartBoard();
    GameBallBase* ball = Spawn(2, 0, RestY(2));
    ball->SetLocalPosition({0, -3100});
    // With its collider off, the ball cannot be pushed or held by anything on the board, so only
    // its height can cause the hand-in.
    ball->Collider()->SetEnabled(false);
    runtime.Frame(1.0 / 60);
    runtime.Frame(1.0 / 60);
    EXPECT_FALSE(ball->GetNode()->ActiveSelf());
    // A hidden node is not enough: the ball must also have left the controller's list, or code
    // walking Balls() would still meet it.
    for (GameBallBase* b : controller->Balls()) EXPECT_NE(b, ball);
}

TEST_F(BoardFixture, TheRollingNumberEndsCentredOnItsBallHoweverSlowTheFrames) {
    struct Case {
        const char* name;
        std::vector<double> frames;  // after the upgrade starts
        bool upgradeAgain = false;   // a second merge while the digits still roll
    };
    // The first two frames bring the clock to about 0.167 s, past the 0.1 s at which the new value
    // arrives. The frames after that decide which parts of the roll are swallowed in one step.
    const std::vector<Case> cases = {
        {"even frames", std::vector<double>(60, 1.0 / 60)},
        {"one slow frame over the whole roll", {1.0 / 60, 0.15, 0.6}},
        {"a slow frame over the last jump", {1.0 / 60, 0.15, 0.3, 0.3}},
        {"a slow frame from a jump into the next move", {1.0 / 60, 0.15, 0.26, 0.05, 0.3}},
        {"upgraded again mid-roll", {1.0 / 60, 0.15, 0.1}, true},
    };
    StartBoard();
    for (const Case& c : cases) {
        GameBallBase* ball = Spawn(8, 0, RestY(8));
        ball->Body()->SetGravityScale(0);
        // A positive settle time shows that an upgrade began. Digits that never left the centre
        // would pass the later checks for nothing.
        ASSERT_TRUE(ball->Upgrade(*controller->GetBallConfigByValue(16), controller->GenUid(), Engine::ContactPoint2D{}) > 0);
        for (double dt : c.frames) runtime.Frame(dt);
        if (c.upgradeAgain) {
            // About 0.267 s in, the digits must be off centre, which proves that the second
            // upgrade really interrupts a roll.
            EXPECT_NE(ball->number->GetNode()->LocalPosition().XY(), (Engine::Vec2{0, 0})) << c.name << ": rolling";
            ball->Upgrade(*controller->GetBallConfigByValue(32), controller->GenUid(), Engine::ContactPoint2D{});
            runtime.Frame(0.4);
            runtime.Frame(0.4);
        }
        runtime.RunFor(0.1);
        EXPECT_EQ(ball->number->GetNode()->LocalPosition().XY(), (Engine::Vec2{0, 0})) << c.name;
        // The long wait catches a leftover movement of an interrupted roll that would shift the
        // digits after they had settled.
        runtime.RunFor(6);
        EXPECT_EQ(ball->number->GetNode()->LocalPosition().XY(), (Engine::Vec2{0, 0})) << c.name << ", 6 s later";
        // Handing the ball in clears the spot where the next case spawns its own.
        controller->SaveBallToPool(ball);
    }
}

TEST_F(BoardFixture, ABallThatRolledComesBackFromThePoolUprightAndStill) {
    StartBoard();
    GameBallBase* rolled = Spawn(2, 0, RestY(2) + 200);
    rolled->Body()->SetAngularVelocity(720);
    rolled->Body()->SetVelocity({300, 0});
    runtime.RunFor(0.4);
    // If the ball had not turned, the upright checks further down would prove nothing about the
    // reset.
    ASSERT_GT(std::abs(rolled->GetNode()->LocalRotation()), 5.0f) << "the ball turned while it rolled";
    controller->SaveBallToPool(rolled);
    for (GameBallBase* b : controller->Balls())
        if (b != controller->CurBall()) controller->SaveBallToPool(b);

    // Drop the waiting ball: the next one to appear comes from the pool.
    GameBallBase* waiting = controller->CurBall();
    ASSERT_NE(waiting, nullptr);
    Drop(0);
    GameBallBase* next = nullptr;
    for (GameBallBase* b : controller->Balls())
        if (b == rolled) next = b;
    ASSERT_EQ(next, rolled) << "the pooled ball is the one that enters";
    for (int frame = 0; frame < 40; ++frame) {
        // The angle is checked before each frame runs, so frame 0 covers the pose in which the
        // ball appears, before any time has passed.
        ASSERT_EQ(next->GetNode()->LocalRotation(), 0.0f) << "frame " << frame << " of its entry";
        runtime.Frame(1.0 / 60);
    }
    ASSERT_EQ(controller->CurBall(), next);
    EXPECT_EQ(next->GetNode()->LocalRotation(), 0.0f);
    EXPECT_EQ(next->Body()->AngularVelocity(), 0.0f);
    Drop(100);
    runtime.RunFor(0.2);
    EXPECT_NEAR(next->GetNode()->LocalRotation(), 0.0f, 1.0f) << "it falls without a spin left from its last life";
}

TEST_F(BoardFixture, TrailsFollowAFallingBallButNeverTheWaitingBallWhileItIsAimed) {
    StartBoard();
    GameBallBase* waiting = controller->CurBall();
    ASSERT_NE(waiting, nullptr);
    // The aim jumps by up to 250 units between frames, so a trail still recording would leave
    // points at once.
    for (float x : {-300.0f, -150.0f, 0.0f, 200.0f, 350.0f, 100.0f}) {
        controller->OnDrag({x, 0});
        runtime.Frame(1.0 / 60);
        ASSERT_EQ(waiting->ballTrail->PointCount(), 0u) << "no streak behind the aimed ball at x " << x;
        ASSERT_EQ(waiting->OwnTrail()->PointCount(), 0u) << "no streak behind the aimed ball at x " << x;
    }
    controller->OnRelease({100, 0});
    runtime.RunFor(0.15);
    EXPECT_GT(waiting->ballTrail->PointCount(), 2u) << "the falling ball draws its trail";
    EXPECT_GT(waiting->OwnTrail()->PointCount(), 2u);
    // The front point is the start of the trail. A point kept from aiming at x 350 would lie 250
    // units from the release at x 100, far outside the tolerance of 1.
    const Engine::Vec2 first = waiting->ballTrail->Points().front().position;
    EXPECT_NEAR(first.x, waiting->GetNode()->WorldPosition().x, 1.0f) << "the trail starts where the ball fell from";
}

TEST_F(BoardFixture, EveryBallPictureIsAsLargeAsItsColliderSoBallsThatLookTouchingTouch) {
    // A ball's picture is drawn 2r across and its collider is 0.96 r: the disc in the picture
    // (where it is at least half opaque) must end at 0.96 of the picture's half width, give or
    // take a thin outline or sparkle.
    StartBoard();
    for (const BallConfig& row : GameConfig::Instance()->balls.datas) {
        SCOPED_TRACE("ball " + std::to_string(row.value));
        const auto sprite = controller->GetBallSprite(row.value);
        ASSERT_TRUE(sprite && sprite->page);
        ASSERT_TRUE(sprite->page->Unpack()) << "pages stay compressed until they are drawn or read";
        const Engine::ImageData& page = *sprite->page;
        const Engine::Rect rect = sprite->rect;
        const float half = rect.size.x / 2;
        ASSERT_FLOAT_EQ(rect.size.y, rect.size.x) << "a ball picture is square";
        auto alpha = [&](float x, float y) -> int {  // x, y from the picture's centre, y down
            const int px = static_cast<int>(rect.position.x + half + x), py = static_cast<int>(rect.position.y + half + y);
            // Samples outside the sprite's rectangle count as transparent, because its neighbours
            // on the same page would otherwise be read as part of the ball.
            if (px < rect.position.x || py < rect.position.y || px >= rect.position.x + rect.size.x ||
                py >= rect.position.y + rect.size.y)
                return 0;
            // Four bytes make a pixel and the fourth is alpha. The index is widened to size_t
            // before multiplying so that a large page cannot overflow an int.
            return page.rgba[(static_cast<size_t>(py) * page.width + static_cast<size_t>(px)) * 4 + 3];
        };
        std::vector<float> edges;
        for (int i = 0; i < 32; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 16;
            float edge = 0;
            // The march runs to the picture's border and keeps the last opaque distance, so a
            // clear spot inside the disc does not end it early. With half = 100, a last opaque
            // sample at 96 gives 0.96.
            for (float d = 0; d < half; d += 0.25f)
                if (alpha(d * std::cos(a), d * std::sin(a)) >= 128) edge = d;
            edges.push_back(edge / half);
        }
        std::sort(edges.begin(), edges.end());
        // The middle one of the 32 sorted edges ignores a sparkle or notch that touches only a few
        // directions; the smallest and largest edges are limited separately below.
        const float disc = edges[edges.size() / 2];
        EXPECT_NEAR(disc, GameBallBase::kColliderScale, 0.012f) << "the disc's edge, as a fraction of half the picture";
        EXPECT_GT(edges.front(), GameBallBase::kColliderScale - 0.02f) << "no side of the disc falls short of the collider";
        EXPECT_LT(edges.back(), GameBallBase::kColliderScale + 0.03f) << "nothing stands out far beyond the collider";
    }
}
