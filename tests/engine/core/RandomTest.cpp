/*
 * Draws integers and floats from seeded generators and checks that sequences repeat per seed and
 * stay in range.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"

using Engine::Random;

TEST(Random, TheSameSeedGivesTheSameDraws) {
    Random a(42), b(42), c(43);
    std::vector<int> da, db, dc;
    for (int i = 0; i < 50; ++i) {
        da.push_back(a.Range(0, 1000));
        db.push_back(b.Range(0, 1000));
        dc.push_back(c.Range(0, 1000));
    }
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
    a.Seed(42);
    // The generator has made 50 draws by now, so matching the first one shows that seeding
    // discards its progress.
    EXPECT_EQ(a.Range(0, 1000), da[0]) << "reseeding starts the sequence again";
}

TEST(Random, RangesStayInBounds) {
    Random r(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        // Integers exclude the upper bound, so 5 is the highest draw from 3 to 6.
        sawLow |= v == 3;
        sawHigh |= v == 5;
        const float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its start";
}
