// The engine adds no physics of its own: the same bodies in a plain Box2D world end in exactly
// the same state, teleports included.
#include <random>

#include <box2d/box2d.h>

#include "BoardFixture.h"
#include "engine/physics/PhysicsUnits.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// A body definition is static by default, so gravity and balls do not move the wall. SetAsBox
// takes half extents, hence the halved size.
b2Body* RawWall(b2World& world, Vec2 centre, Vec2 size, float threshold) {
    b2BodyDef def;
    def.position = ToMetres(centre);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(ToMetres(size.x / 2), ToMetres(size.y / 2));
    b2FixtureDef fd;
    fd.shape = &box;
    fd.friction = 1.0f;
    // Box2D uses the lower threshold of the two touching fixtures, so walls and balls must both
    // carry it; a wall left at 1 m/s would decide each of its contacts.
    fd.restitutionThreshold = threshold;
    body->CreateFixture(&fd);
    return body;
}

b2Body* RawBall(b2World& world, Vec2 at, float radius, float threshold) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = ToMetres(at);
    def.gravityScale = 8;
    def.angularDamping = 0.05f;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = ToMetres(radius);
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1;
    fd.friction = 0.2f;
    fd.restitution = 0.45f;
    fd.restitutionThreshold = threshold;
    body->CreateFixture(&fd);
    // This has to follow CreateFixture, which works out the mass from the density and would
    // overwrite the values set here. A circle of radius 1 m starts with mass 3.14 and inertia
    // 1.57; k is 0.318, giving mass 1 and inertia 0.5.
    b2MassData md;
    body->GetMassData(&md);
    const float k = 1.0f / md.mass;  // mass 1, the inertia of the shape scaled alike
    md.mass = 1;
    md.I *= k;
    body->SetMassData(&md);
    return body;
}

}  // namespace

TEST(Box2DParityTest, TheEngineStepsExactlyLikePlainBox2D) {
    constexpr int kBalls = 25;
    constexpr float kWidth = kBalls * 60.0f;
    const float threshold = ToMetres(PhysicsWorld::kDefaultBounceThreshold);

    Runtime runtime;
    Board board(kWidth);
    b2World raw(b2Vec2(0, -9.81f));
    // With 25 balls the box is 1500 wide. The floor is centred half its thickness below zero,
    // putting its top at y = 0, and the inner faces of the side walls stand at x = 0 and x = 1500.
    RawWall(raw, {kWidth / 2, -Board::kWall / 2}, {kWidth + 2 * Board::kWall, Board::kWall}, threshold);
    RawWall(raw, {-Board::kWall / 2, Board::kHeight / 2}, {Board::kWall, Board::kHeight}, threshold);
    RawWall(raw, {kWidth + Board::kWall / 2, Board::kHeight / 2}, {Board::kWall, Board::kHeight}, threshold);
    std::vector<b2Body*> rawBalls;

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> radius(40, 200), x(200, kWidth - 200);
    PhysicsWorld* world = PhysicsWorld::Get();
    // Both worlds advance in lockstep. The 8 velocity and 3 position iterations affect the result,
    // so exact equality needs the engine to step with the same counts.
    auto step = [&] {
        world->Step(1 / 60.0f);
        raw.Step(1 / 60.0f, 8, 3);
    };
    for (int i = 0; i < kBalls; ++i) {
        const float r = radius(rng);
        const Vec2 at{x(rng), Board::kHeight - r};
        board.Ball(at, r);
        // Box2D's results can depend on creation order, so each ball enters both worlds before the
        // next shared step.
        rawBalls.push_back(RawBall(raw, at, r, threshold));
        for (int s = 0; s < 18; ++s) step();
    }
    // Lifting balls back to the top, as merges and drops do, goes through the node.
    for (int i = 0; i < 30; ++i) {
        // 7 and 25 share no factor, so the first 25 rounds lift each ball once (0, 7, 14, 21, 3
        // and on) and the last five repeat the start.
        const size_t which = static_cast<size_t>(i * 7) % kBalls;
        const Vec2 to{x(rng), Board::kHeight - 100};
        board.balls[which]->SetLocalPosition({to});
        rawBalls[which]->SetTransform(ToMetres(to), rawBalls[which]->GetAngle());
        // SetTransform does not wake a body, and a sleeping ball would hang where it was put.
        rawBalls[which]->SetAwake(true);
        for (int s = 0; s < 18; ++s) step();
    }
    for (int i = 0; i < kBalls; ++i) {
        const b2Body* mine = Board::Body(board.balls[i])->B2Body();
        // Equality is exact, with no tolerance, since one differing bit would mean the two
        // simulations had parted.
        ASSERT_EQ(mine->GetPosition().x, rawBalls[i]->GetPosition().x) << "ball " << i;
        ASSERT_EQ(mine->GetPosition().y, rawBalls[i]->GetPosition().y) << "ball " << i;
        ASSERT_EQ(mine->GetAngle(), rawBalls[i]->GetAngle()) << "ball " << i;
    }
}
