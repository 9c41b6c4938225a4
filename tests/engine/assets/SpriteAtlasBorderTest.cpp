/*
 * Builds small texture pages in memory, runs them through SpriteAtlas::Parse with inline JSON, and
 * checks the sprites that come out. The pages start fully opaque, so the opacity test can spoil a
 * single pixel and tie the changed flags to that pixel alone. Faults are read from the error
 * vector handed to Parse, which returns a null atlas for the bad borders.
 */
#include <gtest/gtest.h>

#include "engine/assets/SpriteAtlas.h"

using namespace Engine;

namespace {
// The page is 64 x 64 and white, so the rectangles used with it lie inside it and a failure can
// only come from the frame data. Errors go to the caller's vector.
std::shared_ptr<SpriteAtlas> Load(const char* json, std::vector<AssetError>& errors) {
    auto page = std::make_shared<ImageData>();
    page->width = 64;
    page->height = 64;
    page->rgba.assign(64 * 64 * 4, 255);
    return SpriteAtlas::Parse(nlohmann::json::parse(json), page, "atlas", "common", "common/atlas.atlas.json",
                              "atlas.png", errors);
}
}  // namespace

// A border is written as left, bottom, right, top, so [10, 5, 12, 6] gives bottom 5 and top 6.
// Four different numbers are used so that a swapped pair would show. A frame without a border has
// none on any side.
TEST(SpriteAtlas, NineSliceBorders) {
    std::vector<AssetError> errors;
    auto atlas = Load(R"({"page": "atlas.png", "frames": {
        "panel": {"rect": [0, 0, 40, 30], "border": [10, 5, 12, 6]},
        "plain": {"rect": [40, 0, 8, 8]}}})",
                      errors);
    ASSERT_TRUE(atlas) << (errors.empty() ? "" : errors[0].Text());
    const auto panel = atlas->GetSprite("panel");
    EXPECT_EQ(panel->border.left, 10);
    EXPECT_EQ(panel->border.bottom, 5);
    EXPECT_EQ(panel->border.right, 12);
    EXPECT_EQ(panel->border.top, 6);
    EXPECT_FALSE(atlas->GetSprite("plain")->border.Any());
}

TEST(SpriteAtlas, BadBordersNameTheirPlace) {
    // In turn: too few numbers, a negative one, a pair too wide for the sprite (30 + 20 = 50
    // against a width of 40), and a value that is no array.
    for (const char* border : {R"([1, 2, 3])", R"([-1, 0, 0, 0])", R"([30, 0, 20, 0])", R"("wide")"}) {
        std::vector<AssetError> errors;
        const std::string json =
            std::string(R"({"page": "atlas.png", "frames": {"panel": {"rect": [0, 0, 40, 30], "border": )") + border +
            "}}}";
        EXPECT_FALSE(Load(json.c_str(), errors)) << border;
        ASSERT_EQ(errors.size(), 1u) << border;
        EXPECT_EQ(errors[0].jsonPath, "/frames/panel/border");
        EXPECT_EQ(errors[0].file, "common/atlas.atlas.json");
    }
}

// Which sprites draw only opaque pixels: the whole rectangle with the ring of pixels round it
// that smooth filtering reaches, or, for a nine-slice sprite, its centre with the ring round that.
TEST(SpriteAtlas, OpaquePartsAreFoundFromThePixelsAndTheRingRoundThem) {
    struct Case {
        const char* what;
        int holeX, holeY;  // one pixel made translucent (-1: none)
        uint8_t holeAlpha;
        bool opaque, opaqueCentre;
    };
    // The sprite is [8, 8) + 32 x 32 with 8-pixel borders on a 64 x 64 page; its centre is
    // [16, 32) x [16, 32).
    const Case cases[] = {
        {"every pixel opaque", -1, -1, 0, true, true},
        {"one pixel inside at alpha 254", 20, 9, 254, false, true},
        {"the ring round the rectangle", 7, 20, 0, false, true},
        {"a pixel beyond the ring", 6, 20, 0, true, true},
        {"a corner of the border", 8, 8, 0, false, true},
        {"the ring round the centre", 15, 20, 0, false, false},
        {"inside the centre", 24, 24, 128, false, false},
        {"just outside the centre's ring", 14, 20, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = std::make_shared<ImageData>();
        page->width = page->height = 64;
        page->rgba.assign(64 * 64 * 4, 255);
        // Rows hold 64 pixels of 4 bytes with alpha last, so the pixel (20, 9) has its alpha at (9
        // * 64 + 20) * 4 + 3 = 2387.
        if (c.holeX >= 0) page->rgba[(static_cast<size_t>(c.holeY) * 64 + c.holeX) * 4 + 3] = c.holeAlpha;
        std::vector<AssetError> errors;
        auto atlas = SpriteAtlas::Parse(nlohmann::json::parse(R"({"page": "atlas.png", "frames": {
            "panel": {"rect": [8, 8, 32, 32], "border": [8, 8, 8, 8]},
            "plain": {"rect": [8, 8, 32, 32]}}})"),
                                        page, "atlas", "common", "common/atlas.atlas.json", "atlas.png", errors);
        ASSERT_TRUE(atlas);
        // The rectangle covers 8 to 39 on both axes and its ring 7 to 40; the centre covers 16 to
        // 31 and its ring 15 to 32. A hole at x = 7 therefore spoils only the whole, one at x = 15
        // both, and one at x = 6 neither.
        EXPECT_EQ(atlas->GetSprite("panel")->opaque, c.opaque);
        EXPECT_EQ(atlas->GetSprite("panel")->opaqueCentre, c.opaqueCentre);
        EXPECT_EQ(atlas->GetSprite("plain")->opaque, c.opaque);
        EXPECT_EQ(atlas->GetSprite("plain")->opaqueCentre, c.opaque) << "no borders: the centre is the whole";
    }
    // A page whose pixels are gone tells nothing: drawn blended.
    auto released = std::make_shared<ImageData>();
    // Only the size is set and rgba stays empty. Parse must still succeed, with the sprite not
    // marked opaque.
    released->width = released->height = 64;
    std::vector<AssetError> errors;
    auto atlas = SpriteAtlas::Parse(nlohmann::json::parse(R"({"page": "a.png", "frames": {"s": {"rect": [0, 0, 8, 8]}}})"),
                                    released, "atlas", "common", "common/atlas.atlas.json", "a.png", errors);
    ASSERT_TRUE(atlas);
    EXPECT_FALSE(atlas->GetSprite("s")->opaque);
}
