/*
 * Lays the same labels out on an engine whose glyphs were prepared ahead and on one that
 * rasterizes as it goes, and demands equal meshes and atlas pixels. TextLayout::Faces turns a
 * label into the faces and characters it will need, GlyphWarmup prepares them once it has a font,
 * and the font cache takes them during layout. Where a glyph lands in the atlas depends on what
 * came before it, so both sides must lay out the same labels in the same order. WaitIdle has to
 * come before the warm-up's counts are read.
 */
#include "engine/render/text/GlyphWarmup.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/text/FontLocator.h"
#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/TextEngine.h"
#include "engine/render/text/TextLayout.h"

using namespace Engine;

namespace {

// The defaults give a plain label at scale 1. The outline width is set even without an outline
// colour, and it is in the label's units: width 2 at pixelScale 1.5 becomes an outline of 3
// pixels.
TextSettings Make(float size, float pixelScale = 1, std::optional<Color> outline = {}, float outlineWidth = 2) {
    TextSettings s;
    s.fontSize = size;
    s.rectSize = {500, 200};
    s.alignment = TextAnchor::MiddleCenter;
    s.pixelScale = pixelScale;
    s.outlineColor = outline;
    s.outlineWidth = outlineWidth;
    return s;
}

// Labels of the kinds a screen has: plain, outlined, markup with sizes and weights, numbers,
// blanks and line breaks, scaled down while a popup opens.
const std::vector<WarmText>& Labels() {
    // Built once, so the warm-up and both layouts read the very same texts and settings.
    static const std::vector<WarmText> labels{
        {"任务", Make(28, 1, Color{0.3f, 0.1f, 0.5f, 1}, 2)},
        {"再得<color=#FB7E3D> 250 </color>分, 即可获得额外提现机会", Make(28)},
        {"0.00元", Make(44)},
        {"<b>Level</b> <size=60>3</size>\n目标 150/4", Make(30)},
        {"Plumory", Make(140, 1, Color{0.29f, 0.18f, 0.62f, 1}, 6)},
        {"新人提现福利", Make(64, 0.25f, Color{0.6f, 0.2f, 0.1f, 1}, 3)},
    };
    return labels;
}

void ExpectSameMesh(const TextMesh& a, const TextMesh& b, const std::string& text) {
    // The loop indexes both meshes by the same i, so a difference in count has to end the
    // comparison here. It leaves only this function; the caller goes on with its next label.
    ASSERT_EQ(a.quads.size(), b.quads.size()) << text;
    for (size_t i = 0; i < a.quads.size(); ++i) {
        EXPECT_EQ(a.quads[i].rect.position, b.quads[i].rect.position) << text << " quad " << i;
        EXPECT_EQ(a.quads[i].rect.size, b.quads[i].rect.size) << text << " quad " << i;
        // Equal texture coordinates mean the glyph sits at the same place in an atlas of the same
        // size, not just that it looks alike.
        EXPECT_EQ(a.quads[i].uvMin, b.quads[i].uvMin) << text << " quad " << i;
        EXPECT_EQ(a.quads[i].uvMax, b.quads[i].uvMax) << text << " quad " << i;
    }
    EXPECT_EQ(a.preferredWidth, b.preferredWidth) << text;
    EXPECT_EQ(a.preferredHeight, b.preferredHeight) << text;
    EXPECT_EQ(a.lineCount, b.lineCount) << text;
}

class GlyphWarmupTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp keeps the test body from running, so a machine without the font gives one
    // clear failure instead of many mesh differences.
    void SetUp() override { ASSERT_TRUE(_cold.HasFont()) << "install fonts-wqy-microhei (make deps)"; }

    // Lays every label out on both engines, in order, and checks that the meshes and the atlases'
    // pixels are the same.
    void ExpectSameAsCold(TextEngine& warm) {
        // Both engines must be fresh when this starts: a glyph drawn earlier on one side alone
        // would shift the packing and fail the pixel comparison below.
        for (const auto& label : Labels()) {
            const auto expected = _cold.Layout(label.text, label.settings);
            const auto got = warm.Layout(label.text, label.settings);
            ExpectSameMesh(*expected, *got, label.text);
        }
        EXPECT_EQ(warm.Glyphs().Image().width, _cold.Glyphs().Image().width);
        EXPECT_TRUE(warm.Glyphs().Coverage() == _cold.Glyphs().Coverage()) << "the atlases' pixels differ";
        EXPECT_EQ(warm.RasterizedGlyphs(), _cold.RasterizedGlyphs());
    }

    // Declared before the engine, so the capture is already in place while the engine is
    // constructed and outlives it.
    LogCapture _log;
    TextEngine _cold;
};

}  // namespace

TEST_F(GlyphWarmupTest, PreparedGlyphsLayOutAsTheCacheWouldHaveRasterizedThem) {
    TextEngine warm;
    warm.Warm(Labels());
    ASSERT_NE(warm.Warmup(), nullptr);
    // Waiting makes the test steady. A layout that came before a face was begun would leave that
    // face to the cache, and FacesOpened below would exceed 1. The cast is there because Warmup()
    // hands out a const pointer.
    const_cast<GlyphWarmup*>(warm.Warmup())->WaitIdle();
    EXPECT_GT(warm.Warmup()->PreparedGlyphs(), 0u);

    ExpectSameAsCold(warm);
    // Every face came from the warm-up: the engine opened only the one it checks the font with.
    EXPECT_EQ(warm.FacesOpened(), 1u);
    EXPECT_GT(_cold.FacesOpened(), 1u);
    // Nothing was prepared in vain: what Faces listed is just what the layouts asked for.
    EXPECT_EQ(warm.Warmup()->TakenGlyphs(), warm.Warmup()->PreparedGlyphs());
}

TEST_F(GlyphWarmupTest, FacesNotBegunAreLeftToTheCacheAndNeverMadeAfterwards) {
    GlyphAtlas atlas, coldAtlas;
    FontCache cache(_cold.Font(), atlas), cold(_cold.Font(), coldAtlas);
    ASSERT_TRUE(cache.Usable());
    ASSERT_TRUE(cold.Usable());
    // No font yet: every queued face waits, and the layouts give them up.
    auto warmup = std::make_shared<GlyphWarmup>(2);
    std::vector<GlyphWarmup::Face> faces;
    // The same vector goes through all the calls, so it gathers the faces of the whole set before
    // they are queued.
    for (const auto& label : Labels()) TextLayout::Faces(label.text, label.settings, faces);
    warmup->Add(faces);
    cache.SetWarmup(warmup);
    for (const auto& label : Labels()) {
        const TextMesh got = TextLayout::Build(label.text, label.settings, cache);
        const TextMesh expected = TextLayout::Build(label.text, label.settings, cold);
        ExpectSameMesh(expected, got, label.text);
    }
    EXPECT_TRUE(atlas.Coverage() == coldAtlas.Coverage());
    // The font arrives only now, after the layouts have claimed the queued faces. If a claimed
    // face were still in the queue, it would be prepared here and PreparedFaces would not be 0.
    warmup->SetFont(cache.Mapping(), _cold.Font().faceIndex);
    warmup->WaitIdle();
    EXPECT_EQ(warmup->PreparedFaces(), 0u);
    // With nothing taken from the warm-up, the cache had to open as many faces as the one that
    // never had a warm-up.
    EXPECT_EQ(cache.FacesOpened(), cold.FacesOpened());
}

TEST_F(GlyphWarmupTest, LayoutFacesListWhatTheLayoutRasterizes) {
    std::vector<GlyphWarmup::Face> faces;
    TextLayout::Faces("<b>再</b>得 1\n2", Make(30, 1.5f, Color{0, 0, 0, 1}, 2), faces);
    // Two weights, each plain and outlined, make four. The size is 30 × 1.5 = 45 pixels and the
    // outline 2 × 1.5 = 3.
    ASSERT_EQ(faces.size(), 4u);
    // Measured and drawn on the plain face, outlined on the outline's; blanks only measured.
    EXPECT_EQ(faces[0].pixelSize, 45);
    EXPECT_TRUE(faces[0].bold);
    EXPECT_EQ(faces[0].outline, 0);
    EXPECT_EQ(faces[0].characters, U"再");
    EXPECT_EQ(faces[1].outline, 3);
    EXPECT_TRUE(faces[1].bold);
    EXPECT_FALSE(faces[2].bold);
    // The blank and the line break are dropped, and characters from both lines share one face.
    EXPECT_EQ(faces[2].characters, U"得12");
    EXPECT_EQ(faces[3].characters, U"得12");
    EXPECT_EQ(faces[3].outline, 3);
}

TEST(TextEnginePrepare, InstanceTakesThePreparedEngineWithItsFontAndLogLines) {
    LogCapture log;
    // The capture above must already exist for the font's line to be counted. Prepare returns
    // false once the process has its engine, and that engine's atlas may already hold glyphs, so
    // the comparison with a cold one would no longer be fair.
    if (!TextEngine::Prepare(FontSource{}, [] { return Labels(); }))
        GTEST_SKIP() << "the game's engine was made earlier in this process (a repeated run)";
    TextEngine& engine = TextEngine::Instance();
    ASSERT_TRUE(engine.HasFont()) << "install fonts-wqy-microhei (make deps)";
    const auto found = FontLocator::Find(FontSource::kDefaultFamily);
    ASSERT_TRUE(found);
    EXPECT_EQ(engine.Font().path, found->path);
    EXPECT_TRUE(engine.Font().hasChinese);
    // The font's line comes out once, when the engine is taken.
    const std::string line = "Text: font 'WenQuanYi Micro Hei' from '" + found->path + "'";
    int count = 0;
    for (const auto& l : log.Lines()) count += l.text == line;
    EXPECT_EQ(count, 1) << line;
    ASSERT_NE(engine.Warmup(), nullptr);
    const_cast<GlyphWarmup*>(engine.Warmup())->WaitIdle();

    TextEngine cold;
    // The two layouts may be evaluated in either order as arguments. That does no harm, because
    // each engine has its own atlas and still sees the labels in sequence.
    for (const auto& label : Labels()) ExpectSameMesh(*cold.Layout(label.text, label.settings), *engine.Layout(label.text, label.settings), label.text);
    EXPECT_TRUE(engine.Glyphs().Coverage() == cold.Glyphs().Coverage());
    EXPECT_GT(engine.Warmup()->TakenGlyphs(), 0u);
}
