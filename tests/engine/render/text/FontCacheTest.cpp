// One face serves every size, weight and outline: whatever was asked before, a glyph comes out as
// a cache that never saw another size draws it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/text/FontCache.h"
#include "engine/render/text/FontLocator.h"
#include "engine/render/text/TextEngine.h"

using namespace Engine;

namespace {

struct Ask {
    char32_t codepoint;
    int size;
    bool bold;
    int outline;
};

struct Drawn {
    int advance = 0, kerning = 0, ascent = 0, descent = 0, lineSkip = 0, left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> coverage;
    bool operator==(const Drawn&) const = default;
};

Drawn Draw(FontCache& cache, const Ask& a) {
    Drawn d;
    d.advance = cache.Advance(a.codepoint, a.size, a.bold);
    d.kerning = cache.Kerning(U'T', a.codepoint, a.size, a.bold);
    const FaceMetrics& m = cache.Metrics(a.size, a.bold);
    d.ascent = m.ascent;
    d.descent = m.descent;
    d.lineSkip = m.lineSkip;
    const GlyphBitmap* bitmap = cache.Raster(a.codepoint, a.size, a.bold, a.outline);
    if (!bitmap) return d;
    d.left = bitmap->left;
    d.top = bitmap->top;
    d.width = bitmap->region.width;
    d.height = bitmap->region.height;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) d.coverage.push_back(cache.Atlas().CoverageAt(bitmap->region.x + x, bitmap->region.y + y));
    return d;
}

}  // namespace

TEST(FontCache, AGlyphDrawsTheSameWhateverSizesAndStylesWereAskedBefore) {
    const auto font = FontLocator::Find(FontSource::kDefaultFamily);
    ASSERT_TRUE(font && font->hasChinese) << "install fonts-wqy-microhei (make deps)";
    // Sizes going up and down, bold and outline switched on and off between neighbours, and the
    // same glyph again at a size seen before.
    const Ask asks[] = {
        {U'恭', 48, false, 3}, {U'A', 20, true, 0},  {U'喜', 96, true, 2},  {U'8', 30, false, 0},
        {U'V', 48, false, 0},  {U'恭', 20, true, 1}, {U'元', 64, false, 4}, {U'A', 96, false, 0},
        {U'喜', 30, false, 3}, {U'恭', 48, true, 3},
    };
    GlyphAtlas shared;
    FontCache one(*font, shared);
    for (const Ask& a : asks) {
        SCOPED_TRACE(std::to_string(static_cast<int>(a.codepoint)) + " at " + std::to_string(a.size) +
                     (a.bold ? " bold" : "") + " outline " + std::to_string(a.outline));
        const Drawn got = Draw(one, a);
        GlyphAtlas own;
        FontCache fresh(*font, own);
        const Drawn expected = Draw(fresh, a);
        ASSERT_GT(expected.width, 0);
        EXPECT_EQ(got.advance, expected.advance);
        EXPECT_EQ(got.kerning, expected.kerning);
        EXPECT_EQ(got.ascent, expected.ascent);
        EXPECT_EQ(got.lineSkip, expected.lineSkip);
        EXPECT_TRUE(got == expected) << "the glyph's picture or its place";
    }
}
