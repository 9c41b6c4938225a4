/*
 * Packs an atlas until it refuses and checks the rules its users lean on: regions keep inside the
 * image and apart from each other, and growing loses neither a region nor its pixels. Three
 * counters tell changes apart. Growing raises the generation but leaves the epoch, clearing raises
 * the epoch, and the version goes up on both a write and a clear.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/text/GlyphAtlas.h"

using Engine::AtlasRegion;
using Engine::GlyphAtlas;

namespace {

// Regions are half-open, so two that only share an edge do not overlap: x 0 with width 5 and x 5
// pass.
bool Overlap(const AtlasRegion& a, const AtlasRegion& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

TEST(GlyphAtlas, PacksWithoutOverlapGrowsThenRefusesAtItsLimit) {
    GlyphAtlas atlas(64, 256);
    const uint64_t generation = atlas.Generation(), epoch = atlas.Epoch();
    std::vector<AtlasRegion> regions;
    for (int i = 0;; ++i) {
        // Widths run from 5 to 27 and heights from 6 to 24, so each request would fit the empty 64
        // atlas and a refusal means there is no room left.
        const int w = 5 + (i * 7) % 23, h = 6 + (i * 5) % 19;
        auto region = atlas.Allocate(w, h);
        if (!region) break;
        ASSERT_EQ(region->width, w);
        ASSERT_EQ(region->height, h);
        ASSERT_LE(region->x + w, atlas.Image().width);
        ASSERT_LE(region->y + h, atlas.Image().height);
        for (const auto& other : regions) ASSERT_FALSE(Overlap(*region, other)) << i;
        regions.push_back(*region);
        ASSERT_LT(i, 10000);
    }
    EXPECT_EQ(atlas.Image().width, 256);
    EXPECT_EQ(atlas.Image().height, 256);
    EXPECT_GT(regions.size(), 100u);
    EXPECT_GT(atlas.Generation(), generation);  // it grew: atlas coordinates moved
    EXPECT_EQ(atlas.Epoch(), epoch);            // but every region is still there

    const uint64_t version = atlas.Version();
    atlas.Clear();
    EXPECT_GT(atlas.Version(), version);
    EXPECT_GT(atlas.Epoch(), epoch);
    EXPECT_TRUE(atlas.Allocate(20, 20));
}

TEST(GlyphAtlas, WritesCoverageAndKeepsItWhenGrowing) {
    GlyphAtlas atlas(16, 64);
    auto region = atlas.Allocate(2, 2);
    ASSERT_TRUE(region);
    const uint8_t alpha[] = {10, 20, 30, 40};
    const uint64_t version = atlas.Version();
    // The bytes go in row by row: 10 and 20 on top, 30 and 40 below.
    atlas.Write(*region, alpha, 2);
    EXPECT_GT(atlas.Version(), version);
    EXPECT_EQ(atlas.CoverageAt(region->x + 1, region->y + 1), 40);
    EXPECT_EQ(atlas.CoverageAt(region->x, region->y + 1), 30);
    EXPECT_EQ(atlas.CoverageAt(region->x + 2, region->y + 1), 0) << "the gutter stays clear";
    // Something too tall for 16 × 16 makes it grow; what was written stays where it was.
    ASSERT_TRUE(atlas.Allocate(10, 30));
    EXPECT_GT(atlas.Image().height, 16);
    EXPECT_EQ(atlas.CoverageAt(region->x + 1, region->y), 20);
    EXPECT_EQ(atlas.CoverageAt(region->x + 1, region->y + 1), 40);
    EXPECT_FALSE(atlas.Allocate(100, 10));  // wider than the largest atlas
}
