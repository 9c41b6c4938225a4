/*
 * Drives a particle system through bursts, steady emission, looping, stopping and seeded
 * randomness, and checks how many particles live and where they are. The fixture seeds the effects
 * generator before each test and gives it a fresh runtime, node and system. Tests then either play
 * the system and advance frames, or call Emit and Simulate by hand for direct control of time.
 * Settings are changed through a reference, so they can be altered between steps.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

using namespace Engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Random::Effects().Seed(7);
        node = Node::Create("fx_merge_light");
        system = node->AddComponent<ParticleSystem>();
    }
    Runtime runtime;
    Node* node = nullptr;
    ParticleSystem* system = nullptr;
};

}  // namespace

TEST_F(ParticleSystemTest, BurstParticlesSpawnAndDie) {
    auto& s = system->Settings();
    s.bursts = {{0, 12}, {0.25f, 3}};
    s.startLifetime = {0.5f, 1.0f};
    system->Play();
    runtime.Frame(1.0 / 60);
    EXPECT_EQ(system->ParticleCount(), 12u);
    runtime.RunFor(0.25);
    EXPECT_EQ(system->ParticleCount(), 15u);
    runtime.RunFor(0.8);  // the duration (1 s) is over: no more emission
    EXPECT_FALSE(system->IsEmitting());
    // Played for about 1.07 s, the first burst has passed its longest life of 1 s. What is left is
    // from the burst at 0.25 s, now about 0.82 s old, and relies on the fixed seed giving at least
    // one of its three particles a longer life.
    EXPECT_GT(system->ParticleCount(), 0u);
    runtime.RunFor(0.5);  // the last burst's particles live at most 1 s
    EXPECT_EQ(system->ParticleCount(), 0u);
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleSystemTest, SteadyRateLoopsAndReachesABalance) {
    auto& s = system->Settings();
    s.looping = true;
    s.rateOverTime = 60;
    s.startLifetime = 0.5f;
    s.bursts = {{0, 5}};
    system->Play();
    runtime.RunFor(0.25);
    EXPECT_NEAR(static_cast<double>(system->ParticleCount()), 5 + 15, 1);
    runtime.RunFor(3.0);
    // Each loop bursts 5 again; at any moment half a second of the steady rate is alive.
    EXPECT_GE(system->ParticleCount(), 29u);
    EXPECT_LE(system->ParticleCount(), 36u);
    EXPECT_TRUE(system->IsEmitting());
}

TEST_F(ParticleSystemTest, StartValuesShapeAndGravity) {
    auto& s = system->Settings();
    s.startSpeed = {100, 200};
    s.startSize = {4, 8};
    s.startColor = {1, 0, 0, 1};
    s.startColorOther = {1, 1, 0, 1};
    s.circleRadius = 50;
    s.gravityModifier = 1;
    s.startLifetime = 10;
    system->Emit(200);
    for (const auto& p : system->Particles()) {
        EXPECT_LE(p.position.Length(), 50.0f + 1e-3f);
        EXPECT_GE(p.velocity.Length(), 100.0f - 1e-3f);
        EXPECT_LE(p.velocity.Length(), 200.0f + 1e-3f);
        // Outwards from the centre.
        if (p.position.Length() > 1) {
            EXPECT_GT(p.position.x * p.velocity.x + p.position.y * p.velocity.y, 0);
        }
        EXPECT_GE(p.size, 4.0f);
        EXPECT_LE(p.size, 8.0f);
        EXPECT_FLOAT_EQ(p.color.r, 1.0f);
        EXPECT_GE(p.color.g, 0.0f);
        EXPECT_LE(p.color.g, 1.0f);
    }
    const float vy = system->Particles()[0].velocity.y;
    system->Simulate(0.5);
    // Gravity pulls 981 units per second squared at a modifier of 1, so half a second takes 490.5
    // off the velocity. The 10 s lifetime keeps particle 0 the same particle across the step.
    EXPECT_NEAR(system->Particles()[0].velocity.y, vy - 981.0f * 0.5f, 0.01);
}

TEST_F(ParticleSystemTest, SeededRunsRepeat) {
    auto run = [&](uint64_t seed) {
        Random::Effects().Seed(seed);
        // The one system is used for each run, so leftovers must go before Play; otherwise the
        // list would hold more than the 20 particles of the burst.
        system->Clear();
        system->Stop();
        system->Settings().bursts = {{0, 20}};
        system->Settings().circleRadius = 30;
        system->Settings().startSpeed = {10, 90};
        system->Play();
        system->Simulate(0.1);
        std::vector<float> xs;
        for (const auto& p : system->Particles()) xs.push_back(p.position.x);
        return xs;
    };
    const auto a = run(11), b = run(11), c = run(12);
    ASSERT_EQ(a.size(), 20u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildren) {
    Node* child = Node::Create("sparks", node);
    auto* inner = child->AddComponent<ParticleSystem>();
    for (auto* sys : {system, inner}) {
        sys->Settings().looping = true;
        sys->Settings().rateOverTime = 30;
        sys->Settings().startLifetime = 0.5f;
    }
    system->Play();
    EXPECT_TRUE(inner->IsEmitting());
    runtime.RunFor(0.5);
    EXPECT_GT(inner->ParticleCount(), 0u);
    system->Stop();
    EXPECT_FALSE(inner->IsEmitting());
    EXPECT_TRUE(system->IsAlive());  // stopping lets the particles fly out their lives
    runtime.RunFor(0.6);
    EXPECT_FALSE(system->IsAlive());

    system->Play(false);
    EXPECT_FALSE(inner->IsEmitting());
    system->Stop(true, true);
    EXPECT_EQ(system->ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindAMovingNode) {
    auto& s = system->Settings();
    s.space = ParticleSpace::World;
    s.startSpeed = 0;
    s.startLifetime = 5;
    node->SetLocalPosition({100, 200});
    system->Emit(1);
    node->SetLocalPosition({500, 200});
    system->Simulate(0.1);
    EXPECT_FLOAT_EQ(system->Particles()[0].position.x, 100.0f);
    // World particles are stored in world coordinates, so the mapping leaves 100 at 100 although
    // the node is at 500; in local space the origin maps to the node itself.
    const Affine2 world = system->SimulationToWorld();
    EXPECT_FLOAT_EQ(world.Apply(system->Particles()[0].position).x, 100.0f);

    s.space = ParticleSpace::Local;
    EXPECT_FLOAT_EQ(system->SimulationToWorld().Apply({0, 0}).x, 500.0f);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    system->Settings().maxParticles = 8;
    system->Settings().startLifetime = 5;
    system->Emit(20);
    EXPECT_EQ(system->ParticleCount(), 8u);
}
