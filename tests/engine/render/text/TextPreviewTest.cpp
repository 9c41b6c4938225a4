/*
 * Runs a table of labels through the engine and a software canvas, then counts pixels of the
 * expected colours in known areas. Each label is composited straight after its layout, while the
 * atlas still matches its UVs. The counts are loose lower bounds: they show that text of the right
 * colour landed about where it should, not how it looks in detail.
 */
#include "engine/render/text/GlyphAtlas.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/text/TextEngine.h"
#include "engine/render/text/TextPicture.h"

namespace fs = std::filesystem;
using namespace Engine;

namespace {

// `center` is a picture pixel with y running downwards; the rect in `settings` is centred on it.
struct Label {
    const char* text;
    TextSettings settings;
    Vec2 center;
};

TextSettings Make(float size, TextAnchor anchor, Vec2 rect, Color color = Color::White()) {
    TextSettings s;
    s.fontSize = size;
    s.alignment = anchor;
    s.rectSize = rect;
    s.color = color;
    return s;
}

// Share of the picture's pixels inside `area` whose colour is close to `color`.
int CountNear(const ImageData& image, Rect area, Color color) {
    // Returns a plain number of pixels. The area must lie inside the picture, as pixels are
    // indexed without a bounds check. A channel may be off by less than 40 of 255, so glyph edges
    // blended further into the background are not counted.
    int count = 0;
    for (int y = static_cast<int>(area.position.y); y < static_cast<int>(area.position.y + area.size.y); ++y) {
        for (int x = static_cast<int>(area.position.x); x < static_cast<int>(area.position.x + area.size.x); ++x) {
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            if (std::abs(p[0] - color.r * 255) < 40 && std::abs(p[1] - color.g * 255) < 40 &&
                std::abs(p[2] - color.b * 255) < 40) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

// Writes text-preview.png and text-atlas.png to look at (into $PLUMORY_TEST_OUTPUT, else the
// temporary directory's plumory-text-preview): Chinese and Latin labels with colour, size, bold
// and outline.
TEST(TextPreview, DrawsChineseAndLatinLabelsIntoAPicture) {
    LogCapture log;
    TextEngine engine;
    ASSERT_TRUE(engine.HasFont()) << "install fonts-wqy-microhei (make deps)";

    ImageData picture = TextTest::Canvas(900, 700, 40, 44, 70);
    TextSettings outlined = Make(56, TextAnchor::MiddleCenter, {860, 90});
    outlined.outlineColor = Color(0.55f, 0.2f, 0.05f, 1);
    outlined.outlineWidth = 3;
    TextSettings wrapped = Make(34, TextAnchor::UpperLeft, {400, 200});
    const Label labels[] = {
        {"再得<color=#FB7E3D> 12 </color>分, 即可获得额外提现机会", Make(40, TextAnchor::MiddleCenter, {860, 60}), {450, 50}},
        {"Level 3 <size=60>target</size>", Make(40, TextAnchor::MiddleLeft, {860, 80}), {450, 130}},
        {"<b>Bold</b> and <color=yellow>yellow</color>, <color=#52B174AA>translucent</color>",
         Make(36, TextAnchor::MiddleRight, {860, 60}), {450, 200}},
        {"<size=55><#EE824D>提现失败原因包括：</color></size>\r\n1.游戏未绑定微信\r\n2.微信未绑定银行卡", wrapped, {230, 360}},
        {"合成球球再赚<#DC7A14>0.3</color>元 即可提现<#DC7A14>20</color>元，the line wraps between Chinese characters and at blanks",
         Make(30, TextAnchor::LowerRight, {400, 200}), {670, 360}},
        {"恭喜获得奖励+0.5元", outlined, {450, 560}},
        {"<unknown>tag</unknown> stays as text", Make(30, TextAnchor::LowerCenter, {860, 60}), {450, 660}},
    };
    for (const auto& label : labels) {
        auto mesh = engine.Layout(label.text, label.settings);
        ASSERT_FALSE(mesh->Empty()) << label.text;
        TextTest::Composite(picture, engine.Glyphs(), *mesh, label.center);
    }

    const char* output = std::getenv("PLUMORY_TEST_OUTPUT");
    // An empty variable counts as unset; it would otherwise give an empty path.
    fs::path dir = output && *output ? fs::path(output) : fs::temp_directory_path() / "plumory-text-preview";
    fs::create_directories(dir);
    std::string error;
    ASSERT_TRUE(ImageData::SavePng(picture, (dir / "text-preview.png").string(), &error)) << error;
    // The atlas holds coverage; shown as grey levels on black to be seen.
    ImageData atlas;
    atlas.width = engine.Atlas().width;
    atlas.height = engine.Atlas().height;
    // Each coverage byte becomes one opaque pixel, appended in order, so the coverage must be
    // width × height bytes without row padding for the picture to line up.
    for (uint8_t c : engine.Glyphs().Coverage()) atlas.rgba.insert(atlas.rgba.end(), {c, c, c, 255});
    ASSERT_TRUE(ImageData::SavePng(atlas, (dir / "text-atlas.png").string(), &error)) << error;

    // The first label: white around an orange " 12 " in its middle band.
    Rect firstBand{{0, 20}, {900, 60}};
    EXPECT_GT(CountNear(picture, firstBand, Color(0xFB / 255.0f, 0x7E / 255.0f, 0x3D / 255.0f)), 50);
    EXPECT_GT(CountNear(picture, firstBand, Color::White()), 500);
    // Nothing is drawn in the gap between the first two bands.
    EXPECT_EQ(CountNear(picture, Rect{{0, 84}, {900, 2}}, Color::White()), 0);
}
