/*
 * Checks ray casts and point overlaps against a small fixed scene: a box 1000 wide, a circle in
 * the middle and a trigger zone above it. The rays start at the top and go straight down, so they
 * meet the zone, the circle and the floor in that order, and each expected distance is a plain
 * difference of heights. No test runs a frame, so the queries must see new, disabled and
 * deactivated colliders without a step.
 */
#include "BoardFixture.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// Members initialise in the order declared: the runtime comes first, and the board must exist
// before the helpers hang nodes on its root.
struct Queries : ::testing::Test {
    Runtime runtime;
    Board board{1000};
    Node* ball = Obstacle("ball_1", {500, 300}, 50);
    Node* sensor = Sensor();
    PhysicsWorld* world = PhysicsWorld::Get();

    Node* Obstacle(const std::string& name, Vec2 at, float radius) {
        Node* n = Node::Create(name, board.root);
        n->SetLocalPosition({at});
        n->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        n->AddComponent<CircleCollider2D>(radius);
        return n;
    }
    Node* Sensor() {
        Node* n = Node::Create("zone", board.root);
        n->SetLocalPosition({500, 600});
        n->AddComponent<BoxCollider2D>(Vec2{400, 20})->SetIsTrigger(true);
        return n;
    }
};

}  // namespace

TEST_F(Queries, RayCastFindsTheClosestHitWithPointNormalAndDistance) {
    const RaycastHit2D hit = world->Raycast({500, 1000}, {0, -1}, 2000, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.Get(), ball->GetComponent<Collider2D>());
    // The circle's top is at 300 + 50 = 350, and 1000 - 350 = 650.
    EXPECT_NEAR(hit.distance, 650.0f, 0.01f);
    EXPECT_NEAR(hit.point.y, 350.0f, 0.01f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // Triggers are hit unless asked otherwise.
    const RaycastHit2D throughZone = world->Raycast({500, 1000}, {0, -5}, 2000);
    ASSERT_TRUE(throughZone);
    EXPECT_EQ(throughZone.collider->GetNode(), sensor);
    // The zone's top is at 600 + 10 = 610, so the distance is 390. The direction has length 5, yet
    // the distance comes back in world units.
    EXPECT_NEAR(throughZone.distance, 390.0f, 0.01f);
}

TEST_F(Queries, RayCastSkipsDisabledCollidersAndStopsAtItsLength) {
    ball->GetComponent<Collider2D>()->SetEnabled(false);
    const RaycastHit2D hit = world->Raycast({500, 1000}, {0, -1}, 2000, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->GetNode(), board.floor);
    EXPECT_NEAR(hit.distance, 1000.0f, 0.01f);
    // The floor is exactly 1000 away, so a ray of 999 ends one unit short.
    EXPECT_FALSE(world->Raycast({500, 1000}, {0, -1}, 999, false));
}

TEST_F(Queries, PointOverlapAndTheZeroLengthCast) {
    EXPECT_EQ(world->OverlapPoint({520, 320}), ball->GetComponent<Collider2D>());
    EXPECT_EQ(world->OverlapPoint({560, 360}), nullptr);  // inside the box around it, outside the circle
    EXPECT_EQ(world->OverlapPoint({500, 600}, false), nullptr);
    EXPECT_EQ(world->OverlapPoint({500, 600}, true), sensor->GetComponent<Collider2D>());
    // A cast without length or direction acts as a point test: this point is about 22 units from
    // the centre, inside the radius of 50.
    const RaycastHit2D hit = world->Raycast({480, 290}, {0, 0}, 0);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->GetNode(), ball);
    ball->SetActive(false);
    EXPECT_FALSE(world->Raycast({480, 290}, {0, 0}, 0));
}
