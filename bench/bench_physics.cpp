// The physics step of a filled board, through the engine and on raw Box2D side by side.
//
// The board is the game's: a box 1500 tall and 60 units wide per ball, static floor and walls
// (friction 1), balls of radius 40 to 200 (friction 0.2, bounciness 0.45, gravity ×8, mass 1)
// dropped one every 0.3 s at random x. Once it is filled, the timed loop keeps it busy the way
// play does: now and then one ball is lifted to the top at a random x (a merge takes one away, a
// drop adds one), so the pile wakes, shifts and settles again.
//
// The raw loop builds the same Box2D bodies in the same order and calls b2World::Step; the
// engine loop calls PhysicsWorld::Step, which adds the node sync before and after the step and
// the contact dispatch to a receiver on every ball.
//
// Two cases: sleeping allowed, with a ball lifted every 6 s (the player pauses between drops: the
// pile wakes, settles and falls asleep again), and every ball kept awake with a ball lifted every
// 0.3 s (a pile kept moving by merges).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactReceiver2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include "AllocationCounter.h"


namespace {

using namespace Engine;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kStepsPerDrop = 18;  // 0.3 s
constexpr float kHeight = 1500, kWall = 100;
constexpr float kBallFriction = 0.2f, kBallBounce = 0.45f, kGroundFriction = 1.0f, kGravityScale = 8;

// The balls of one board, drawn once so that both loops get the same ones.
struct Plan {
    float width;
    std::vector<float> radius, x;
    explicit Plan(int count) : width(60.0f * count) {
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> r(40, 200);
        for (int i = 0; i < count; ++i) {
            radius.push_back(r(rng));
            std::uniform_real_distribution<float> px(radius.back(), width - radius.back());
            x.push_back(px(rng));
        }
    }
};

// What the game's ball listener does per contact: look at the other node's name.
class CountingReceiver final : public ContactReceiver2D {
public:
    long seen = 0;
    void OnCollisionEnter2D(const Collision2D& c) override { Look(c); }
    void OnCollisionStay2D(const Collision2D& c) override { Look(c); }
    void OnCollisionExit2D(const Collision2D& c) override { Look(c); }
    void Look(const Collision2D& c) {
        if (Node* n = c.GetNode()) seen += static_cast<long>(n->Name().size());
    }
};

// ---- engine

struct EngineBoard {
    Runtime runtime;
    Node* root = Node::Create("board");
    std::vector<Node*> balls;
    PhysicsWorld* world = PhysicsWorld::Get();

    EngineBoard(const Plan& plan, bool sleep) {
        auto ground = PhysicsMaterial2D::Create("ground", kGroundFriction, 0.0f);
        auto ball = PhysicsMaterial2D::Create("ball", kBallFriction, kBallBounce);
        Wall("wall_ground", {plan.width / 2, -kWall / 2}, {plan.width + 2 * kWall, kWall}, ground);
        Wall("wall_left", {-kWall / 2, kHeight / 2}, {kWall, kHeight}, ground);
        Wall("wall_right", {plan.width + kWall / 2, kHeight / 2}, {kWall, kHeight}, ground);
        for (size_t i = 0; i < plan.radius.size(); ++i) {
            Node* n = Node::Create("ball_" + std::to_string(i), root);
            n->SetLocalPosition({plan.x[i], kHeight - plan.radius[i]});
            auto* body = n->AddComponent<Rigidbody2D>();
            body->SetGravityScale(kGravityScale);
            body->SetMass(1);
            body->SetSleepingAllowed(sleep);
            body->SetSharedMaterial(ball);
            n->AddComponent<CircleCollider2D>(plan.radius[i] * 0.96f);
            n->AddComponent<CountingReceiver>();
            balls.push_back(n);
            for (int s = 0; s < kStepsPerDrop; ++s) world->Step(kStep);
        }
        for (int s = 0; s < 120; ++s) world->Step(kStep);
    }
    void Wall(const char* name, Vec2 centre, Vec2 size, const PhysicsMaterial2DPtr& m) {
        Node* n = Node::Create(name, root);
        n->SetLocalPosition({centre});
        auto* box = n->AddComponent<BoxCollider2D>(size);
        box->SetSharedMaterial(m);
    }
    void Lift(size_t i, float x) { balls[i]->SetLocalPosition({x, kHeight - 100}); }
    void Step() { world->Step(kStep); }
    int Awake() const {
        int n = 0;
        for (Node* b : balls) n += b->GetComponent<Rigidbody2D>()->IsAwake();
        return n;
    }
};

// ---- raw Box2D

struct RawBoard {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<b2Body*> balls;
    const float threshold = ToMetres(PhysicsWorld::kDefaultBounceThreshold);

    RawBoard(const Plan& plan, bool sleep) {
        world.SetContinuousPhysics(true);
        Wall({plan.width / 2, -kWall / 2}, {plan.width + 2 * kWall, kWall});
        Wall({-kWall / 2, kHeight / 2}, {kWall, kHeight});
        Wall({plan.width + kWall / 2, kHeight / 2}, {kWall, kHeight});
        for (size_t i = 0; i < plan.radius.size(); ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = ToMetres(Vec2{plan.x[i], kHeight - plan.radius[i]});
            def.gravityScale = kGravityScale;
            def.allowSleep = sleep;
            def.angularDamping = 0.05f;
            b2Body* body = world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = ToMetres(plan.radius[i] * 0.96f);
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.density = 1;
            fd.friction = kBallFriction;
            fd.restitution = kBallBounce;
            fd.restitutionThreshold = threshold;
            body->CreateFixture(&fd);
            b2MassData md;
            body->GetMassData(&md);
            const float k = 1.0f / md.mass;
            md.mass = 1;
            md.I *= k;
            body->SetMassData(&md);
            balls.push_back(body);
            for (int s = 0; s < kStepsPerDrop; ++s) Step();
        }
        for (int s = 0; s < 120; ++s) Step();
    }
    void Wall(Vec2 centre, Vec2 size) {
        b2BodyDef def;
        def.position = ToMetres(centre);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(ToMetres(size.x / 2), ToMetres(size.y / 2));
        b2FixtureDef fd;
        fd.shape = &box;
        fd.friction = kGroundFriction;
        fd.restitutionThreshold = threshold;
        body->CreateFixture(&fd);
    }
    void Lift(size_t i, float x) {
        balls[i]->SetTransform(ToMetres(Vec2{x, kHeight - 100}), balls[i]->GetAngle());
        balls[i]->SetAwake(true);
    }
    void Step() { world.Step(kStep, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations); }
    int Awake() const {
        int n = 0;
        for (b2Body* b : balls) n += b->IsAwake();
        return n;
    }
};

template <class Board>
void RunBoard(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Warning);
    const int count = static_cast<int>(state.range(0));
    const bool sleep = state.range(1) != 0;
    const Plan plan(count);
    Board board(plan, sleep);
    std::mt19937 rng(777);
    std::uniform_int_distribution<size_t> pick(0, plan.radius.size() - 1);
    std::uniform_real_distribution<float> x(200, plan.width - 200);
    const int liftEvery = sleep ? 360 : kStepsPerDrop;
    int step = 0;
    long awake = 0, samples = 0;
    const long before = Bench::Allocations();
    for (auto _ : state) {
        if (++step % liftEvery == 0) board.Lift(pick(rng), x(rng));
        board.Step();
        if (step % 30 == 0) {
            state.PauseTiming();
            awake += board.Awake();
            ++samples;
            state.ResumeTiming();
        }
    }
    state.counters["allocs/step"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["awake%"] = samples ? 100.0 * static_cast<double>(awake) / (static_cast<double>(samples) * count) : 0;
}

void BM_EngineStep(benchmark::State& state) { RunBoard<EngineBoard>(state); }
void BM_RawBox2DStep(benchmark::State& state) { RunBoard<RawBoard>(state); }

// Both boards in one loop, each step timed on its own: the two simulations are the same bit for
// bit, and whatever else the machine is doing weighs on both alike, so the ratio is steadier than
// two separate runs. One iteration is one step of each.
void BM_EngineOverRaw(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Warning);
    const int count = static_cast<int>(state.range(0));
    const bool sleep = state.range(1) != 0;
    const Plan plan(count);
    EngineBoard engine(plan, sleep);
    RawBoard raw(plan, sleep);
    std::mt19937 rng(777);
    std::uniform_int_distribution<size_t> pick(0, plan.radius.size() - 1);
    std::uniform_real_distribution<float> x(200, plan.width - 200);
    const int liftEvery = sleep ? 360 : kStepsPerDrop;
    int step = 0;
    double engineSeconds = 0, rawSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        if (++step % liftEvery == 0) {
            const size_t i = pick(rng);
            const float to = x(rng);
            engine.Lift(i, to);
            raw.Lift(i, to);
        }
        const auto t0 = Clock::now();
        engine.Step();
        const auto t1 = Clock::now();
        raw.Step();
        const auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["overhead%"] = rawSeconds > 0 ? (engineSeconds / rawSeconds - 1.0) * 100.0 : 0;
}

// Arguments: balls, sleeping allowed (1) or every ball kept awake (0).
void Args(benchmark::internal::Benchmark* b) {
    for (int sleep : {1, 0})
        for (int balls : {50, 100, 200}) b->Args({balls, sleep});
    b->ArgNames({"balls", "sleep"})->Unit(benchmark::kMicrosecond)->MinTime(2.0);
}

BENCHMARK(BM_EngineStep)->Apply(Args);
BENCHMARK(BM_RawBox2DStep)->Apply(Args);
BENCHMARK(BM_EngineOverRaw)->Apply(Args);

}  // namespace

BENCHMARK_MAIN();
