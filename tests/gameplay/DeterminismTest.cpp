#include <bit>
#include <cstdint>
#include <cstdio>

#include "BoardFixture.h"

using namespace Game;

namespace {

// A whole board run of its own: fresh runtime, labels, window and controller.
class ScriptedBoard : public BoardFixture {
public:
    void TestBody() override {}

    // Fifteen drops along a fixed path with the random draws seeded, then the board settles.
    uint64_t Play(uint64_t seed) {
        SetUp();
        Engine::Random::Global().Seed(seed);
        StartBoard(4);
        const float xs[] = {-300, 250, 0, -120, 380, -420, 90, 200, -60, 310, -250, 140, -380, 30, 420};
        for (float x : xs) {
            for (int i = 0; i < 120 && !controller->CurBall(); ++i) runtime.Frame(1.0 / 60);
            Drop(x);
            runtime.RunFor(0.9);
        }
        runtime.RunFor(3.0);
        merged = controller->MergedValue();
        balls = controller->Balls().size();
        // The pile lies inside the box, the balls on one another, never in one another.
        const auto all = Simulated();
        for (size_t i = 0; i < all.size(); ++i) {
            const Engine::Vec2 p = all[i]->LocalPosition();
            const float r = all[i]->Collider()->Radius();
            if (p.x - r < -500 - 2 || p.x + r > 500 + 2 || p.y - r < FloorTop() - 2) ++escaped;
            for (size_t j = i + 1; j < all.size(); ++j)
                if (Engine::Vec2::Distance(p, all[j]->LocalPosition()) < r + all[j]->Collider()->Radius() - 3) ++overlaps;
        }
        const uint64_t hash = Hash();
        // Settled means still: nothing moves over another second.
        std::vector<Engine::Vec2> before;
        for (GameBallBase* b : Simulated()) before.push_back(b->LocalPosition());
        runtime.RunFor(1.0);
        const auto after = Simulated();
        for (size_t i = 0; i < after.size() && i < before.size(); ++i)
            if (Engine::Vec2::Distance(before[i], after[i]->LocalPosition()) > 0.5f) ++moving;
        TearDown();
        return hash;
    }

    // FNV-1a over every ball's id, value and exact position, the score and the last id.
    uint64_t Hash() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                h ^= (v >> (8 * i)) & 0xffu;
                h *= 1099511628211ull;
            }
        };
        for (GameBallBase* b : controller->Balls()) {
            mix(static_cast<uint32_t>(b->UID));
            mix(static_cast<uint32_t>(b->Value()));
            mix(std::bit_cast<uint32_t>(b->LocalPosition().x));
            mix(std::bit_cast<uint32_t>(b->LocalPosition().y));
        }
        mix(static_cast<uint32_t>(controller->Score()));
        mix(static_cast<uint32_t>(controller->Bid()));
        return h;
    }

    int merged = 0, escaped = 0, overlaps = 0, moving = 0;
    size_t balls = 0;
};

}  // namespace

TEST(BoardDeterminism, AFixedSeedAndScriptEndInTheSameBoardEveryRun) {
    uint64_t first = 0, second = 0;
    int merged = 0;
    size_t balls = 0;
    {
        ScriptedBoard run;
        first = run.Play(2026);
        merged = run.merged;
        balls = run.balls;
        EXPECT_EQ(run.escaped, 0);
        EXPECT_EQ(run.overlaps, 0);
        EXPECT_EQ(run.moving, 0) << "the settled pile does not jitter";
    }
    {
        ScriptedBoard run;
        second = run.Play(2026);
    }
    EXPECT_EQ(first, second);
    // The same board in debug, release and sanitizer builds. A deliberate change to the board's
    // physics, layout or rules moves it: check the new board, then write its hash here.
    EXPECT_EQ(first, 0x688db9ccd774392full);
    EXPECT_GT(merged, 0) << "the script merges balls";
    EXPECT_GT(balls, 3u);
    std::printf("board hash %016llx, %zu balls, highest merge %d\n", static_cast<unsigned long long>(first), balls, merged);
    {
        ScriptedBoard run;
        EXPECT_NE(run.Play(7), first) << "another seed draws other balls";
    }
}
