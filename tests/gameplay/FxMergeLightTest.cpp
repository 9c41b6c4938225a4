/*
 * Checks the merge light and the pool that lends it out. The pool makes hidden lights under a
 * container node, Get takes one from the top of a stack, Show also sizes, tints and places it, and
 * the light hands itself back when its time is up. Names come from one running count shared by all
 * pools, so the tests read that count before making a pool instead of assuming it starts at zero.
 * The later tests follow a light through its flash and past the end of its pool.
 */
#include "FxFixture.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Time.h"
#include "gameplay/FxMergeLight.h"
#include "gameplay/FxMergeLightPool.h"
#include "gameplay/GPoolObject.h"

namespace {

class FxMergeLightTest : public FxFixture {
protected:
    void SetUp() override {
        FxFixture::SetUp();
        container = root->Find("fx");
        ASSERT_NE(container, nullptr);
    }
    static std::string LightName(uint64_t n) { return "fx_merge_light_" + std::to_string(n); }
    // A ball row with distinct colour channels, so a swapped channel would show, and with an alpha
    // of 1, which the light must replace with its own 0.5.
    static Game::BallConfig Row() {
        Game::BallConfig row;
        row.id = 7;
        row.value = 128;
        row.radius = 106;
        row.color = {0.416f, 0.361f, 1.0f, 1};
        return row;
    }
    Engine::Node* container = nullptr;
};

TEST_F(FxMergeLightTest, APoolMakesFourHiddenLightsAndMoreWhenEmptyNamedByOneRunningCount) {
    // Read before the pool exists: the count carries on from pools made earlier in the same
    // process, so names are compared relative to it.
    const uint64_t first = Game::FxMergeLightPool::MadeCount();
    Game::FxMergeLightPool pool(container);
    EXPECT_EQ(pool.IdleCount(), 4u);
    ASSERT_EQ(container->ChildCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(container->GetChild(i)->Name(), LightName(first + i));
        EXPECT_FALSE(container->GetChild(i)->ActiveSelf());
        EXPECT_NE(container->GetChild(i)->GetComponent<Game::GPoolObject>(), nullptr);
    }
    std::vector<Game::FxMergeLight*> taken;
    for (int i = 0; i < 5; ++i) taken.push_back(pool.Get());
    for (auto* light : taken) ASSERT_NE(light, nullptr);
    // The four lights are stacked in the order they were made, first + 0 to first + 3, so the last
    // one made is the first one taken.
    EXPECT_EQ(taken[0]->Name(), LightName(first + 3)) << "the top of the stack first";
    EXPECT_EQ(taken[4]->Name(), LightName(first + 4)) << "a fifth made on demand";
    EXPECT_EQ(pool.IdleCount(), 0u);

    Engine::Node* other = Engine::Node::Create("other_fx", root);
    Game::FxMergeLightPool second(other, 1);
    // The first pool used first + 0 to first + 4, four in advance and one on demand, so the next
    // light in any pool is first + 5.
    EXPECT_EQ(other->GetChild(0)->Name(), LightName(first + 5)) << "the count is shared by every pool";
}

TEST_F(FxMergeLightTest, AReleasedLightComesBackHiddenAndIsTakenAgainWhileOtherObjectsAreIgnored) {
    Game::FxMergeLightPool pool(container, 1);
    Game::FxMergeLight* light = pool.Get();
    ASSERT_NE(light, nullptr);
    // Switched on by hand, because this test takes the light with Get and not with Show, and the
    // check after Release needs a visible light to hide.
    light->SetActive(true);
    light->Release();
    EXPECT_FALSE(light->Active());
    EXPECT_EQ(pool.IdleCount(), 1u);
    // A second release must not stack the light again, or two later calls to Get would hand out
    // the same light.
    light->Release();
    EXPECT_EQ(pool.IdleCount(), 1u) << "released twice, idle once";

    // A pooled object that is not a light, and a light of another pool, are left alone.
    Engine::Node* stranger = Engine::Node::Create("stranger", container);
    // Its release callback passes the stranger to this pool, so the pool gets an object that has
    // the pooled component but is not a light.
    auto* pooled = Game::GPoolObject::Attach(stranger, [&pool](Engine::Object* o) { pool.Release(o); });
    pooled->Release(stranger);
    Game::FxMergeLightPool otherPool(Engine::Node::Create("other_fx", root), 1);
    Game::FxMergeLight* foreign = otherPool.Get();
    pool.Release(foreign);
    EXPECT_EQ(pool.IdleCount(), 1u);
    // The idle count alone would not tell which light is idle. Taking it proves that neither the
    // stranger nor the foreign light took its place.
    EXPECT_EQ(pool.Get(), light);
}

TEST_F(FxMergeLightTest, InitSizesAndTintsThePartsFromTheBallRow) {
    Game::FxMergeLightPool pool(container, 1);
    Game::FxMergeLight* light = pool.Get();
    const Game::BallConfig row = Row();
    // Stands in for the scale a finished flash leaves behind. Init has to set it back to 1, or a
    // reused light would start at the wrong size.
    light->Light1()->GetNode()->SetLocalScale(0.3f);
    light->Init(row);
    const float r = row.radius;
    // With a radius of 106 the first light is 3.2 * 106 = 339.2 wide, and the second light and the
    // ring are 3.84 * 106 = 407.04.
    EXPECT_FLOAT_EQ(light->Light1()->GetNode()->Size().x, 3.2f * r);
    EXPECT_FLOAT_EQ(light->Light1()->GetNode()->Size().y, 3.2f * r);
    EXPECT_FLOAT_EQ(light->Light2()->GetNode()->Size().x, 3.84f * r);
    EXPECT_FLOAT_EQ(light->Ring()->GetNode()->Size().y, 3.84f * r);
    EXPECT_FLOAT_EQ(light->Light1()->GetNode()->LocalScale().x, 1);
    EXPECT_FLOAT_EQ(light->Ring()->GetNode()->LocalScale().x, 1);
    for (Engine::Image* part : {light->Light1(), light->Light2(), light->Ring()}) {
        const Engine::Color c = part->GetColor();
        EXPECT_FLOAT_EQ(c.r, row.color.r);
        EXPECT_FLOAT_EQ(c.g, row.color.g);
        EXPECT_FLOAT_EQ(c.b, row.color.b);
        EXPECT_FLOAT_EQ(c.a, 0.5f);
    }
    const Engine::ParticleSettings& s = light->Spot()->Settings();
    EXPECT_FLOAT_EQ(s.startColor.b, row.color.b);
    EXPECT_FLOAT_EQ(s.startColor.a, 0.5f);
    EXPECT_FLOAT_EQ(s.circleRadius, 1.7f);
}

TEST_F(FxMergeLightTest, AShownLightFlashesAndReleasesItself1Point5SecondsAfterItsTweensStart) {
    Game::FxMergeLightPool pool(container, 1);
    const Engine::Vec3 at = root->WorldPosition() + Engine::Vec3{80, -300, 0};
    Game::FxMergeLight* light = pool.Show(Row(), at);
    ASSERT_NE(light, nullptr);
    // The times below count from this moment. The release is expected at 1.6 s, which is 1.5 s
    // after the tweens start, so the tweens start about 0.1 s after Show.
    const double shownAt = Engine::Time::ScaledTime();
    EXPECT_TRUE(light->Active());
    EXPECT_NEAR(light->Position().x, at.x, 1e-3);
    EXPECT_EQ(pool.IdleCount(), 0u);

    // Partway through the flash, so each scale must lie strictly between its start and end values.
    runtime.RunFor(0.35);
    EXPECT_GT(light->Ring()->GetNode()->LocalScale().x, 0.2f) << "the ring grows from 0";
    EXPECT_LT(light->Ring()->GetNode()->LocalScale().x, 2.0f);
    EXPECT_GT(light->Light1()->GetNode()->LocalScale().x, 1.0f) << "the light shrinks from 2";
    EXPECT_GT(light->Spot()->ParticleCount(), 0u);

    while (Engine::Time::ScaledTime() - shownAt < 1.5) runtime.Frame(1.0 / 60);
    EXPECT_NEAR(light->Light1()->GetAlpha(), 0, 1e-4) << "faded out by 1.1 s";
    EXPECT_NEAR(light->Ring()->GetAlpha(), 0, 1e-4);
    EXPECT_NEAR(light->Ring()->GetNode()->LocalScale().x, 2, 1e-4);
    EXPECT_TRUE(light->Active()) << "still out at 1.5 s";
    EXPECT_EQ(pool.IdleCount(), 0u);
    while (Engine::Time::ScaledTime() - shownAt < 1.6 + 1.0 / 30) runtime.Frame(1.0 / 60);
    // The loop above runs two 60 Hz frames beyond 1.6 s, which leaves room for the release to land
    // on a frame boundary.
    EXPECT_FALSE(light->Active()) << "released at 1.6 s";
    EXPECT_EQ(pool.IdleCount(), 1u);
    EXPECT_EQ(pool.Get(), light);
}

TEST_F(FxMergeLightTest, APoolGoneBeforeItsLightsLeavesThemAlone) {
    Game::FxMergeLight* light = nullptr;
    {
        // The pool is destroyed at the end of this block while its light is still out. The light
        // belongs to the container's tree and lives on.
        Game::FxMergeLightPool pool(container, 1);
        light = pool.Show(Row(), {});
    }
    // Well past the 1.6 s release time, so the light has already tried to go back and must cope
    // with its pool being gone.
    runtime.RunFor(2.0);
    EXPECT_TRUE(light->Active()) << "nobody to return to";
}

}  // namespace
