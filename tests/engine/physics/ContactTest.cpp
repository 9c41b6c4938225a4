#include "BoardFixture.h"

#include "engine/core/Log.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// A ball dropped from just above the floor of a 1000-wide box: too slow on impact to bounce.
struct Landing : ::testing::Test {
    Runtime runtime;
    Board board{1000};
    Node* ball = board.Ball({500, 55}, 50, "ball");
    Recorder* rec = ball->AddComponent<Recorder>();
    Recorder* floorRec = board.floor->AddComponent<Recorder>();
};

}  // namespace

TEST_F(Landing, EnterStayExitForABallLandingOnAndLeavingTheFloor) {
    runtime.RunFor(1.0);
    ASSERT_EQ(rec->Count("enter:wall_ground"), 1);
    EXPECT_GT(rec->Count("stay:wall_ground"), 3);
    EXPECT_EQ(rec->Count("exit:wall_ground"), 0);

    // The collision record: the floor, its node, a point on the floor's top, a normal pointing up
    // at the ball (from the collider touched towards the own one).
    const Collision2D& hit = rec->enters.front();
    ASSERT_NE(hit.Collider(), nullptr);
    EXPECT_EQ(hit.GetNode(), board.floor);
    EXPECT_EQ(hit.OwnCollider(), ball->GetComponent<CircleCollider2D>());
    ASSERT_GE(hit.ContactCount(), 1);
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 2.0f);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.GetContact(0).Collider(), hit.Collider());
    // The floor hears the same contact with the normal the other way.
    ASSERT_EQ(floorRec->enters.size(), 1u);
    EXPECT_NEAR(floorRec->enters.front().GetContact(0).normal.y, -1.0f, 1e-3f);

    Board::Body(ball)->SetVelocity({0, 2000});
    runtime.RunFor(0.3);
    EXPECT_EQ(rec->Count("exit:wall_ground"), 1);
    const std::vector<std::string> expected{"enter:wall_ground", "stay*:wall_ground", "exit:wall_ground"};
    auto folded = rec->Folded();
    folded.resize(std::min<size_t>(folded.size(), 3));
    EXPECT_EQ(folded, expected);
}

TEST_F(Landing, AStoredRecordReadsEmptyOnceTheColliderIsGone) {
    runtime.RunFor(0.5);
    ASSERT_FALSE(rec->enters.empty());
    const Collision2D kept = rec->enters.front();
    EXPECT_EQ(kept.GetNode(), board.floor);
    board.floor->Destroy();
    runtime.Frame(1.0 / 60.0);
    EXPECT_EQ(kept.Collider(), nullptr);
    EXPECT_EQ(kept.GetNode(), nullptr);
    EXPECT_EQ(kept.GetContact(0).Collider(), nullptr);
}

TEST_F(Landing, NoStaysWhileBothBodiesSleep) {
    runtime.RunFor(3.0);
    ASSERT_TRUE(Board::Body(ball)->IsSleeping());
    const int stays = rec->Count("stay:wall_ground");
    runtime.RunFor(1.0);
    EXPECT_EQ(rec->Count("stay:wall_ground"), stays);
    EXPECT_EQ(rec->Count("exit:wall_ground"), 0);
}

TEST_F(Landing, DisablingAColliderEndsItsContactsAndEnablingStartsThemAgain) {
    runtime.RunFor(0.5);
    board.floor->GetComponent<BoxCollider2D>()->SetEnabled(false);
    runtime.Frame(1.0 / 60.0);
    EXPECT_EQ(rec->Count("exit:wall_ground"), 1);
    runtime.RunFor(0.2);  // falls through where the floor was
    EXPECT_LT(ball->WorldPosition().y, 40.0f);
    board.floor->GetComponent<BoxCollider2D>()->SetEnabled(true);
    runtime.Frame(1.0 / 60.0);
    EXPECT_EQ(rec->Count("enter:wall_ground"), 2);
}

TEST(TriggerTest, EnterStayAndExitWhenABallCrossesASensor) {
    Runtime runtime;
    Node* sensor = Node::Create("wall_bound");
    sensor->SetLocalPosition({0, 0});
    auto* zone = sensor->AddComponent<BoxCollider2D>(Vec2{400, 40});
    zone->SetIsTrigger(true);
    auto* zoneRec = sensor->AddComponent<Recorder>();

    Node* ball = Node::Create("ball");
    ball->SetLocalPosition({0, 300});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>(30.0f);
    auto* rec = ball->AddComponent<Recorder>();

    runtime.RunFor(1.5);  // falls through it under plain gravity
    EXPECT_EQ(rec->Count("tenter:wall_bound"), 1);
    EXPECT_GT(rec->Count("tstay:wall_bound"), 0);
    EXPECT_EQ(rec->Count("texit:wall_bound"), 1);
    EXPECT_EQ(zoneRec->Count("tenter:ball"), 1);
    EXPECT_EQ(rec->Count("enter:wall_bound"), 0);  // a trigger never collides
    EXPECT_LT(ball->WorldPosition().y, -100.0f);
}

// Handlers change the world in every way the game does; it stays consistent.
namespace {

class DestroyOther : public ContactReceiver2D {
public:
    int enters = 0;
    void OnCollisionEnter2D(const Collision2D& c) override {
        ++enters;
        if (Node* other = c.GetNode()) other->Destroy();
    }
};

class Meddler : public ContactReceiver2D {
public:
    int calls = 0;
    void OnCollisionEnter2D(const Collision2D& c) override { Meddle(c); }
    void OnCollisionStay2D(const Collision2D& c) override { Meddle(c); }
    void Meddle(const Collision2D& c) {
        Node* self = GetNode();
        auto* body = self->GetComponent<Rigidbody2D>();
        auto* circle = self->GetComponent<CircleCollider2D>();
        switch (calls++ % 6) {
            case 0: body->SetVelocity({0, 600}); break;
            case 1: circle->SetRadius(circle->Radius() * 1.1f); break;
            case 2: body->SetBodyType(RigidbodyType2D::Kinematic); break;
            case 3: body->SetBodyType(RigidbodyType2D::Dynamic); break;
            case 4: circle->SetEnabled(false); circle->SetEnabled(true); break;
            case 5:
                if (auto* other = c.Collider(); other && other->GetNode()->Name().rfind("ball", 0) == 0)
                    other->SetEnabled(false);
                break;
        }
    }
};

}  // namespace

TEST(HandlerTest, AHandlerThatDestroysTheOtherNode) {
    Runtime runtime;
    Board board(1000);
    Node* a = board.Ball({500, 60}, 50, "ball_a");
    auto* killer = a->AddComponent<DestroyOther>();
    auto* rec = a->AddComponent<Recorder>();
    Node* b = board.Ball({500, 300}, 50, "ball_b");
    b->AddComponent<Recorder>();
    Ref<Node> bRef(b);
    runtime.RunFor(1.0);
    EXPECT_EQ(killer->enters, 2);  // the floor is destroyed first, then the ball
    EXPECT_TRUE(bRef.Expired());
    EXPECT_EQ(rec->Count("exit:-"), 2);  // the partners are gone by the time the exits come
    EXPECT_EQ(PhysicsWorld::Get()->BodyCount(), 3u);  // two walls and ball_a
}

// A handler ends a contact that a later handler in the same dispatch still asks about.
TEST(HandlerTest, PointsStayReadableAfterAnEarlierHandlerRemovedTheCollider) {
    struct Remover : ContactReceiver2D {
        void OnCollisionEnter2D(const Collision2D& c) override {
            if (c.Collider()) c.Collider()->SetEnabled(false);
        }
    };
    Runtime runtime;
    Board board(1000);
    // Whichever ball hears first removes the floor; both still read where they touched it.
    std::vector<Recorder*> recs;
    for (float x : {300.0f, 700.0f}) {
        Node* ball = board.Ball({x, 51}, 50);
        ball->AddComponent<Remover>();
        recs.push_back(ball->AddComponent<Recorder>());
    }
    runtime.Frame(1.0 / 60.0);
    for (size_t i = 0; i < recs.size(); ++i) {
        ASSERT_EQ(recs[i]->enters.size(), 1u);
        ASSERT_EQ(recs[i]->enters.front().ContactCount(), 1);
        EXPECT_NEAR(recs[i]->enters.front().GetContact(0).point.y, 0.0f, 2.0f);
        EXPECT_NEAR(recs[i]->enters.front().GetContact(0).point.x, i == 0 ? 300.0f : 700.0f, 1.0f);
    }
    EXPECT_FALSE(board.floor->GetComponent<Collider2D>()->InSimulation());
}

TEST(HandlerTest, HandlersThatChangeVelocitiesTypesSizesAndCollidersKeepTheWorldWhole) {
    Runtime runtime;
    Board board(800);
    for (int i = 0; i < 12; ++i) board.Ball({100.0f + 50 * i, 200.0f + 90 * i}, 40)->AddComponent<Meddler>();
    runtime.RunFor(4.0);
    int calls = 0;
    for (Node* n : board.balls) calls += n->GetComponent<Meddler>()->calls;
    EXPECT_GT(calls, 50);
    for (Node* n : board.balls) EXPECT_TRUE(std::isfinite(n->WorldPosition().x));
}

TEST(HandlerTest, PhysicsStepFromAHandlerIsRefused) {
    struct Stepper : ContactReceiver2D {
        void OnCollisionEnter2D(const Collision2D&) override { PhysicsWorld::Get()->Step(1 / 60.0f); }
    };
    Runtime runtime;
    LogCapture log;
    Board board(1000);
    Node* ball = board.Ball({500, 60}, 50);
    ball->AddComponent<Stepper>();
    runtime.RunFor(0.5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "called from inside a step"));
    EXPECT_NEAR(ball->WorldPosition().y, 50.0f, 2.0f);  // and the ball still rests on the floor
}

// The owner a collider was given is what a handler gets back from the collider it touched: only
// as the type it was set as, and nothing once the owner is gone.
TEST(ColliderOwner, AnOwnerComesBackAsItsOwnTypeOnlyAndNotOnceGone) {
    struct Ball : Component {};
    struct Wall : Component {};
    Runtime runtime;
    Node* node = Node::Create("ball");
    auto* collider = node->AddComponent<CircleCollider2D>();
    EXPECT_EQ(collider->Owner<Ball>(), nullptr) << "no owner yet";
    auto* ball = node->AddComponent<Ball>();
    collider->SetOwner(ball);
    EXPECT_EQ(collider->Owner<Ball>(), ball);
    EXPECT_EQ(collider->Owner<Wall>(), nullptr) << "set as a ball, never handed out as a wall";
    EXPECT_EQ(collider->Owner<Component>(), nullptr) << "nor as its base";
    ball->Destroy();
    runtime.Frame(1.0 / 60.0);
    EXPECT_EQ(collider->Owner<Ball>(), nullptr) << "the owner is gone";
    collider->SetOwner<Ball>(nullptr);
    EXPECT_EQ(collider->Owner<Ball>(), nullptr);
}

// A pile played twice, the second time with stay filters: the even balls in a category that
// hears only the floor and the walls, the odd ones in another that hears everything. A side that
// hears a pair gets every call it got without filters, in the same order; a side that does not
// gets the pair's enter and exit and none of its stays.
TEST(StayFilter, ASideThatHearsAPairGetsEveryCallAndOneThatDoesNotLosesOnlyTheStays) {
    constexpr uint32_t kQuiet = 2, kListening = 4;
    const auto quiet = [](const std::string& name) {
        return name.rfind("ball_", 0) == 0 && std::stoi(name.substr(5)) % 2 == 0;
    };
    const auto play = [&](bool filtered) {
        Runtime runtime;
        Board board(500);
        std::vector<Recorder*> recs{board.floor->AddComponent<Recorder>()};
        for (int i = 0; i < 10; ++i) {
            // Two rows, side by side, the upper one nested between the balls of the lower.
            const float x = 50.0f + 89.0f * static_cast<float>(i % 5) + (i < 5 ? 0.0f : 44.5f);
            Node* ball = board.Ball({x, i < 5 ? 46.0f : 130.0f}, 45);
            recs.push_back(ball->AddComponent<Recorder>());
            auto* collider = ball->GetComponent<CircleCollider2D>();
            if (filtered && quiet(ball->Name())) collider->SetStayFilter(kQuiet, Collider2D::kDefaultCategory);
            else if (filtered) collider->SetStayFilter(kListening, Collider2D::kEveryCategory);
        }
        runtime.RunFor(1.0);
        Board::Body(board.balls[7])->SetVelocity({0, 3000});  // leaves its neighbours: exits
        runtime.RunFor(1.0);
        std::vector<std::vector<std::string>> calls;
        for (Recorder* r : recs) calls.push_back(r->calls);
        return calls;
    };
    const auto plain = play(false);
    const auto filtered = play(true);
    ASSERT_EQ(plain.size(), filtered.size());
    int heldBack = 0, quietExits = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const std::string own = i == 0 ? "wall_ground" : "ball_" + std::to_string(i - 1);
        std::vector<std::string> expected;
        for (const std::string& call : plain[i]) {
            if (quiet(own) && call.rfind("stay:ball_", 0) == 0) {
                ++heldBack;
                continue;
            }
            quietExits += quiet(own) && call.rfind("exit:ball_", 0) == 0;
            expected.push_back(call);
        }
        EXPECT_EQ(filtered[i], expected) << own;
    }
    EXPECT_GT(heldBack, 10) << "the quiet balls touched other balls";
    EXPECT_GT(quietExits, 0) << "and heard them leave";
}

TEST(StayFilter, EveryColliderStartsInTheDefaultCategoryHearingEveryOther) {
    Runtime runtime;
    Node* node = Node::Create("ball");
    auto* collider = node->AddComponent<CircleCollider2D>();
    EXPECT_EQ(collider->StayCategory(), Collider2D::kDefaultCategory);
    EXPECT_EQ(collider->StayMask(), Collider2D::kEveryCategory);
}
