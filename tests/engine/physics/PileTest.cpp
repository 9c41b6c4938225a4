#include <cmath>

#include "BoardFixture.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

struct PileState {
    int asleep = 0, escaped = 0, inWall = 0;
    float fastest = 0;
};

PileState Inspect(Board& board) {
    PileState s;
    const float slop = 2.0f;  // Box2D lets shapes sink about a centimetre into each other
    for (Node* n : board.balls) {
        Rigidbody2D* body = Board::Body(n);
        const Vec2 p = n->WorldPosition().XY();
        const float r = Board::Radius(n);
        if (body->IsSleeping()) ++s.asleep;
        s.fastest = std::max(s.fastest, body->Velocity().Length());
        if (p.x < 0 || p.x > board.width || p.y < 0 || p.y > Board::kHeight + 400) ++s.escaped;
        if (p.x - r < -slop || p.x + r > board.width + slop || p.y - r < -slop) ++s.inWall;
    }
    return s;
}

}  // namespace

// 100 balls, a box wide enough for them (about 60 units of width each), the game's materials.
TEST(PileTest, HundredBallsComeToRestInsideTheBoxWithinAMinute) {
    Runtime runtime;
    Board board(100 * 60);
    board.Drop(runtime, 100);  // 30 s of drops
    double settledAt = -1;
    for (int second = 30; second < 60 && settledAt < 0; ++second) {
        runtime.RunFor(1.0);
        if (Inspect(board).asleep == 100) settledAt = second + 1;
    }
    const PileState s = Inspect(board);
    EXPECT_EQ(s.asleep, 100) << "fastest ball still at " << s.fastest << " units/s";
    EXPECT_EQ(s.escaped, 0);
    EXPECT_EQ(s.inWall, 0);
    EXPECT_GT(settledAt, 0);

    // A settled pile is motionless: nothing moves over two more seconds.
    std::vector<Vec2> before;
    for (Node* n : board.balls) before.push_back(n->WorldPosition().XY());
    runtime.RunFor(2.0);
    for (size_t i = 0; i < board.balls.size(); ++i) {
        EXPECT_EQ(board.balls[i]->WorldPosition().XY(), before[i]) << board.balls[i]->Name();
        EXPECT_EQ(Board::Body(board.balls[i])->Velocity(), Vec2{}) << board.balls[i]->Name();
    }
}

// Why the bounce threshold is raised: under eight times gravity a resting ball gains 1.31 m/s a
// step, above Box2D's own threshold of 1 m/s, so with it a bouncy pile keeps hopping.
TEST(PileTest, WithBox2DsDefaultBounceThresholdAPileNeverSettles) {
    Runtime runtime;
    PhysicsWorld::Get()->SetBounceThreshold(100.0f);
    Board board(30 * 60);
    board.Drop(runtime, 30);
    runtime.RunFor(20.0);
    EXPECT_LT(Inspect(board).asleep, 30);
}

TEST(PileTest, RealImpactsStillBounce) {
    Runtime runtime;
    Board board(1000);
    Node* ball = board.Ball({500, 400}, 50);
    float peakAfterBounce = 0;
    bool landed = false;
    for (int i = 0; i < 120; ++i) {
        runtime.Frame(1.0 / 60.0);
        const float vy = Board::Body(ball)->Velocity().y;
        if (!landed && vy > 0) landed = true;
        if (landed) peakAfterBounce = std::max(peakAfterBounce, ball->WorldPosition().y);
    }
    // Dropped from 350 units above its resting height with bounciness 0.45: it rises again
    // by about 0.45² of that.
    EXPECT_GT(peakAfterBounce, 50 + 350 * 0.45f * 0.45f * 0.6f);
}

// Same seed, same board: the same state on every run.
TEST(PileTest, ABoardWithAFixedSeedEndsInTheSameState) {
    auto run = [] {
        Runtime runtime;
        Board board(20 * 60);
        board.Drop(runtime, 20, 99);
        runtime.RunFor(3.0);
        std::vector<Vec2> out;
        for (Node* n : board.balls) out.push_back(n->WorldPosition().XY());
        return out;
    };
    EXPECT_EQ(run(), run());
}
