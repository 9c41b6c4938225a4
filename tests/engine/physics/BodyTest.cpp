/*
 * Runs the engine frame by frame and checks that physics bodies, their nodes and the Box2D
 * contacts agree. Positions pass both ways: a step writes a moved body back to its node, and a
 * node moved by code places its body at the next step. The physics world belongs to the Runtime,
 * so each test creates its Runtime before any node. Lengths are in units of a hundredth of a
 * metre, which is why gravity appears as 981.
 */
#include <cmath>
#include <limits>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>

#include "BoardFixture.h"
#include "engine/core/Log.h"
#include "engine/core/TweenShortcuts.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {
constexpr double kStep = 1.0 / 60.0;
}

TEST(BodyTest, EveryRuntimeStartsWithAnEmptyWorld) {
    PhysicsWorld* first;
    {
        Runtime runtime;
        Board board(1000);
        board.Ball({500, 500}, 50);
        first = PhysicsWorld::Get();
        // The floor, two walls and one ball make 4.
        EXPECT_EQ(first->BodyCount(), 4u);
    }
    Runtime runtime;
    // Find only looks, while Get creates the world when there is none, so Find has to be asked
    // first.
    EXPECT_EQ(PhysicsWorld::Find(), nullptr);
    PhysicsWorld* second = PhysicsWorld::Get();
    EXPECT_EQ(second->BodyCount(), 0u);
    EXPECT_EQ(second->StepCount(), 0u);
}

TEST(BodyTest, DynamicBodiesFallUnderScaledGravityAndWriteBackToTheirNode) {
    Runtime runtime;
    Node* parent = Node::Create("ball_node");
    parent->SetLocalPosition({100, 1000});
    Node* ball = Node::Create("ball", parent);
    auto* body = ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>(40.0f);
    body->SetGravityScale(8);
    runtime.RunFor(0.5);
    // v = g · scale · t = 981 · 8 · 0.5 units/s, in Box2D's semi-implicit steps.
    EXPECT_NEAR(body->Velocity().y, -981.0f * 8 * 0.5f, 1.0f);
    EXPECT_NEAR(ball->WorldPosition().y, body->Position().y, 1e-3f);
    // Thirty steps at 7848 units/s² fall about 1014 units, so the world height is near -14 and the
    // local one near -1014. Writing the world position into the local one would fail here.
    EXPECT_LT(ball->LocalPosition().y, -900.0f);  // written in the parent's space
}

TEST(BodyTest, BodiesFollowNodesMovedByCode) {
    Runtime runtime;
    Board board(2000);
    // A kinematic body on a tween.
    Node* pusher = Node::Create("pusher", board.root);
    pusher->SetLocalPosition({200, 600});
    auto* kinematic = pusher->AddComponent<Rigidbody2D>();
    kinematic->SetBodyType(RigidbodyType2D::Kinematic);
    pusher->AddComponent<BoxCollider2D>(Vec2{50, 50});
    DOLocalMove(pusher, {1200, 600, 0}, 1.0f);
    // A dynamic body at rest, then teleported.
    Node* ball = board.Ball({1000, 50}, 50);
    runtime.RunFor(0.5);
    // Tweens run after the physics steps of a frame; the body takes that place at the next step.
    const float tweenedX = pusher->WorldPosition().x;
    runtime.Frame(kStep);
    // Compared with the x read before the frame, because the tween moves the node on again after
    // this frame's step.
    EXPECT_NEAR(kinematic->Position().x, tweenedX, 1e-3f);
    EXPECT_GT(kinematic->Position().x, 500.0f);
    ball->SetLocalPosition({1500, 800});
    runtime.Frame(kStep);
    EXPECT_NEAR(Board::Body(ball)->Position().x, 1500.0f, 1e-3f);
    EXPECT_LT(Board::Body(ball)->Position().y, 800.0f);  // and falls from there
    // Moving the parent moves the bodies under it.
    runtime.RunFor(1.0);
    // Read after a second of settling; only x is compared afterwards, as the height may still
    // change a little.
    const Vec2 before = Board::Body(ball)->Position();
    board.root->SetLocalPosition({300, 0});
    runtime.Frame(kStep);
    EXPECT_NEAR(Board::Body(ball)->Position().x, before.x + 300, 0.5f);
}

TEST(BodyTest, InactiveNodesLeaveTheSimulationAndComeBackWhereTheirNodeIs) {
    Runtime runtime;
    Board board(1000);
    Node* ball = board.Ball({500, 50}, 50);
    runtime.RunFor(0.2);
    PhysicsWorld* world = PhysicsWorld::Get();
    EXPECT_EQ(world->OverlapPoint({500, 50}), ball->GetComponent<Collider2D>());
    ball->SetActive(false);
    // Leaving the simulation takes effect at once, with no frame in between, and queries stop
    // finding the collider too.
    EXPECT_FALSE(Board::Body(ball)->InSimulation());
    EXPECT_EQ(world->OverlapPoint({500, 50}), nullptr);
    ball->SetLocalPosition({700, 900});
    runtime.RunFor(0.5);
    EXPECT_EQ(ball->LocalPosition().XY(), (Vec2{700, 900}));  // nothing moved it meanwhile
    ball->SetActive(true);
    // Exact equality holds because no step has run yet: activation alone puts the body where its
    // node is.
    EXPECT_EQ(Board::Body(ball)->Position(), (Vec2{700, 900}));
    runtime.RunFor(0.2);
    EXPECT_LT(ball->LocalPosition().y, 900.0f);
}

TEST(BodyTest, FastBallsDoNotTunnelThroughWallsOrTheFloor) {
    Runtime runtime;
    Board board(1000);
    // At 60000 units/s a ball asks for 1000 units in one step, ten times the thickness of a wall,
    // so checking for overlap only at the end of a step could miss the wall.
    for (float speed : {5000.0f, 20000.0f, 60000.0f}) {
        Node* down = board.Ball({300, 1400}, 40);
        Board::Body(down)->SetVelocity({0, -speed});
        Node* side = board.Ball({500, 100}, 40);
        Board::Body(side)->SetVelocity({speed, 0});
    }
    for (int i = 0; i < 120; ++i) {
        runtime.Frame(kStep);
        // Checked after every frame, so the message names the ball and the step at which it first
        // got out.
        for (Node* n : board.balls) {
            const Vec2 p = n->WorldPosition().XY();
            ASSERT_GT(p.y, 0.0f) << n->Name() << " at step " << i;
            ASSERT_LT(p.x, 1000.0f) << n->Name() << " at step " << i;
        }
    }
}

TEST(BodyTest, AGrowingBallKeepsItsContactsAndItsMass) {
    Runtime runtime;
    Board board(1000);
    // The ball starts 2 units above the floor, so it has to fall and touch before the single enter
    // is counted.
    Node* ball = board.Ball({500, 52}, 50, "ball");
    auto* rec = ball->AddComponent<Recorder>();
    runtime.RunFor(1.0);
    ASSERT_EQ(rec->Count("enter:wall_ground"), 1);
    auto* circle = ball->GetComponent<CircleCollider2D>();
    for (int i = 1; i <= 12; ++i) {  // grows over 0.2 s, as an upgrade does
        // The radius goes from 50 to 100 in 12 frames, about 54.2 after the first. Losing the
        // contact while the shape changes would show as an exit and a second enter.
        circle->SetRadius(50.0f + 50.0f * i / 12);
        runtime.Frame(kStep);
    }
    runtime.RunFor(1.0);
    EXPECT_EQ(rec->Count("enter:wall_ground"), 1);
    EXPECT_EQ(rec->Count("exit:wall_ground"), 0);
    EXPECT_NEAR(ball->WorldPosition().y, 100.0f, 2.0f);
    // The area grows fourfold, but the mass stays the 1 that was set; it does not follow the size.
    EXPECT_FLOAT_EQ(Board::Body(ball)->B2Body()->GetMass(), 1.0f);
    EXPECT_GT(Board::Body(ball)->B2Body()->GetInertia(), 0.0f);
}

TEST(BodyTest, AMaterialChangeTakesEffectOnContactsAlreadyTouching) {
    Runtime runtime;
    Board board(4000);
    auto slick = PhysicsMaterial2D::Create("slick", 0.0f, 0.0f);
    board.floor->GetComponent<Collider2D>()->SetSharedMaterial(slick);
    Node* crate = Node::Create("crate", board.root);
    crate->SetLocalPosition({200, 25.5f});
    auto* body = crate->AddComponent<Rigidbody2D>();
    // Without this, friction at the bottom edge could tip the crate instead of only slowing it.
    body->SetFreezeRotation(true);
    crate->AddComponent<BoxCollider2D>(Vec2{50, 50})->SetSharedMaterial(slick);
    runtime.RunFor(0.2);
    body->SetVelocity({500, 0});
    runtime.RunFor(0.5);
    EXPECT_NEAR(body->Velocity().x, 500.0f, 1.0f);  // no friction: it slides on
    slick->SetFriction(1.0f);
    // The floor's collider and the crate's are the two users, and the change has to reach the
    // contact between them while it is already touching.
    EXPECT_EQ(slick->UserCount(), 2u);
    runtime.RunFor(0.7);
    EXPECT_NEAR(body->Velocity().x, 0.0f, 1.0f);  // 9.81 m/s² of friction stops 5 m/s in about 0.5 s
}

TEST(BodyTest, FrictionMixesAsTheGeometricMeanAndBouncinessAsTheMaximum) {
    Runtime runtime;
    Board board(1000);
    board.floor->GetComponent<Collider2D>()->SetSharedMaterial(PhysicsMaterial2D::Create("g", 0.9f, 0.1f));
    Node* ball = board.Ball({500, 51}, 50);
    runtime.RunFor(0.2);
    // The list is null while the body has no contact, so the ball is given time to land. Far from
    // both walls, it can only have met the floor.
    b2ContactEdge* edge = Board::Body(ball)->B2Body()->GetContactList();
    ASSERT_NE(edge, nullptr);
    // sqrt(0.9 × 0.2) is about 0.424, where a plain average would give 0.55. The larger of 0.1 and
    // 0.45 is the restitution.
    EXPECT_NEAR(edge->contact->GetFriction(), std::sqrt(0.9f * 0.2f), 1e-5f);
    EXPECT_NEAR(edge->contact->GetRestitution(), 0.45f, 1e-5f);
}

TEST(BodyTest, ARigidbodyAddedLaterTakesOverTheColliderAndOneRemovedLeavesItStatic) {
    Runtime runtime;
    Node* n = Node::Create("late");
    n->SetLocalPosition({0, 500});
    n->AddComponent<CircleCollider2D>(20.0f);
    runtime.RunFor(0.2);
    EXPECT_EQ(n->WorldPosition().y, 500.0f);  // static on its own
    auto* body = n->AddComponent<Rigidbody2D>();
    EXPECT_EQ(n->GetComponent<Collider2D>()->AttachedRigidbody(), body);
    // Still one body: the collider moved over to the new one and left no static body behind.
    EXPECT_EQ(PhysicsWorld::Get()->BodyCount(), 1u);
    runtime.RunFor(0.2);
    EXPECT_LT(n->WorldPosition().y, 500.0f);
    body->Destroy();
    // The removal is given a frame to take effect, so the height is read only after it.
    runtime.Frame(kStep);
    const float y = n->WorldPosition().y;
    runtime.RunFor(0.2);
    EXPECT_EQ(n->WorldPosition().y, y);
    EXPECT_EQ(PhysicsWorld::Get()->OverlapPoint({0, y}), n->GetComponent<Collider2D>());
}

TEST(BodyTest, BadValuesAreRefusedWithAClearError) {
    Runtime runtime;
    LogCapture log;
    Node* n = Node::Create("ball");
    auto* body = n->AddComponent<Rigidbody2D>();
    auto* circle = n->AddComponent<CircleCollider2D>(30.0f);
    body->SetMass(0);
    circle->SetRadius(-5);
    // NaN fails every comparison, so a test for values below or at zero would let it through.
    circle->SetRadius(std::nanf(""));
    n->AddComponent<BoxCollider2D>()->SetSize({0, 10});
    auto material = PhysicsMaterial2D::Create("m", -1.0f, 2.0f);
    EXPECT_EQ(body->Mass(), 1.0f);
    EXPECT_EQ(circle->Radius(), 30.0f);
    // The two bad values are handled differently: a negative friction falls back to the default,
    // while a bounciness of 2 is cut to 1.
    EXPECT_EQ(material->Friction(), PhysicsMaterial2D::kDefaultFriction);
    EXPECT_EQ(material->Bounciness(), 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "mass 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "radius -5"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "size 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "friction -1"));
}

TEST(BodyTest, ANodeAtAnImpossiblePlaceLeavesItsBodyWhereItWas) {
    Runtime runtime;
    LogCapture log;
    Board board(1000);
    Node* ball = board.Ball({500, 51}, 50);
    runtime.RunFor(0.5);
    const Vec2 resting = Board::Body(ball)->Position();
    // Not a number, infinite, and finite but far too large: each must leave the body at its last
    // good place.
    for (Vec2 bad : {Vec2{std::nanf(""), 0}, Vec2{0, std::numeric_limits<float>::infinity()}, Vec2{1e30f, 0}}) {
        ball->SetLocalPosition({bad});
        runtime.RunFor(0.2);
        EXPECT_NEAR(Board::Body(ball)->Position().x, resting.x, 1.0f);
        EXPECT_NEAR(Board::Body(ball)->Position().y, resting.y, 1.0f);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "out of the physics range"));
    // The world still works: a ball placed sensibly falls and lands.
    ball->SetLocalPosition({300, 400});
    runtime.RunFor(1.5);
    // At rest the centre lies one radius, 50, above the floor.
    EXPECT_NEAR(ball->WorldPosition().y, 50.0f, 2.0f);
    Node* born = Node::Create("born_far");
    born->SetLocalPosition({std::nanf(""), 0});
    born->AddComponent<Rigidbody2D>();
    // A body born at a bad place has no earlier position to keep, so it starts at the origin.
    EXPECT_EQ(Board::Body(born)->Position(), (Vec2{0, 0}));
}
