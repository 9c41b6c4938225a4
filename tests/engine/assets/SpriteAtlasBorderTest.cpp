#include <gtest/gtest.h>

#include "engine/assets/SpriteAtlas.h"

using namespace Engine;

namespace {
std::shared_ptr<SpriteAtlas> Load(const char* json, std::vector<AssetError>& errors) {
    auto page = std::make_shared<ImageData>();
    page->width = 64;
    page->height = 64;
    page->rgba.assign(64 * 64 * 4, 255);
    return SpriteAtlas::Parse(nlohmann::json::parse(json), page, "atlas", "common", "common/atlas.atlas.json",
                              "atlas.png", errors);
}
}  // namespace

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
