/*
 * Checks text layout from string to quads: wrapping, alignment, preferred sizes and rich-text
 * styling, and behind them the cache of finished layouts and the atlas of glyph pixels. Tests on
 * the fixture use an engine with default settings, while the plain ones build their own to give it
 * small limits or a particular font source. Many expectations are worked out from other layouts of
 * the same engine instead of fixed pixel numbers, so they depend little on which font is
 * installed. The last test goes below the engine and gives font files straight to the font cache.
 */
#include "engine/render/text/GlyphAtlas.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/text/FontCache.h"
#include "engine/render/text/TextEngine.h"

namespace fs = std::filesystem;
using namespace Engine;

namespace {

struct Box {
    // The start values are inside out, so the first quad replaces all four. With no quads in range
    // they stay that way and are not a usable extent.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

// The range is half open, from `from` up to but not including `to`. The default `to` is the
// largest size_t and is cut to the quad count, so the default arguments cover the whole mesh.
Box Bounds(const TextMesh& mesh, size_t from = 0, size_t to = static_cast<size_t>(-1)) {
    Box b;
    for (size_t i = from; i < std::min(to, mesh.quads.size()); ++i) {
        const Rect& r = mesh.quads[i].rect;
        b.minX = std::min(b.minX, r.Min().x);
        b.minY = std::min(b.minY, r.Min().y);
        b.maxX = std::max(b.maxX, r.Max().x);
        b.maxY = std::max(b.maxY, r.Max().y);
    }
    return b;
}

// Quads per line: glyph quads of one line share the line, told apart by their vertical centres.
std::vector<int> QuadsPerLine(const TextMesh& mesh, float lineHeight) {
    // Local y grows upwards, so the descending key order lists the top line first. Bands start at
    // multiples of the line height counted from y = 0, not from the block's top, so the glyph
    // centres of one line must fall into one band. With a line height of 50, centres at 175 and
    // 125 give keys 3 and 2. floor keeps -0.3 and 0.3 apart, where a bare cast would make both 0.
    std::map<int, int, std::greater<>> lines;
    for (const auto& q : mesh.quads) lines[static_cast<int>(std::floor(q.rect.Center().y / lineHeight))]++;
    std::vector<int> counts;
    for (const auto& [line, count] : lines) counts.push_back(count);
    return counts;
}

TextSettings Make(float size, Vec2 rect, TextAnchor anchor = TextAnchor::UpperLeft) {
    TextSettings s;
    s.fontSize = size;
    s.rectSize = rect;
    s.alignment = anchor;
    return s;
}

class TextEngineTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so the tests below use the
    // font without checking for it again.
    void SetUp() override { ASSERT_TRUE(_engine.HasFont()) << "install fonts-wqy-microhei (make deps)"; }

    // Declared before the engine, so it is already listening while the engine's constructor looks
    // for a font.
    LogCapture _log;
    TextEngine _engine;
};

}  // namespace

TEST_F(TextEngineTest, FindsAChineseFontThroughFontconfig) {
    EXPECT_TRUE(_engine.Font().hasChinese) << _engine.Font().path;
    EXPECT_FALSE(_engine.Font().path.empty());
}

TEST_F(TextEngineTest, AlignmentMovesTheBlockInsideTheRect) {
    // The rect is centred on the local origin: its left edge is x = -300 and its top y = 150.
    const Vec2 rect{600, 300};
    const auto reference = _engine.Layout("Level 3\n再得分", Make(40, rect, TextAnchor::UpperLeft));
    ASSERT_EQ(reference->lineCount, 2);
    const Box ref = Bounds(*reference);
    // Upper left: the block hangs from the rect's top-left corner.
    EXPECT_GE(ref.minX, -300.0f);
    // Ink need not begin exactly at the edge: 6 units at the side and 15 at the top allow for the
    // space a font leaves around its glyphs.
    EXPECT_LE(ref.minX, -300.0f + 6);
    EXPECT_LE(ref.maxY, 150.0f);
    EXPECT_GE(ref.maxY, 150.0f - 15);
    EXPECT_GE(ref.minY, 150.0f - reference->preferredHeight);

    const float h = reference->preferredHeight;
    // The block is as wide as its widest line, but the single widths are needed again below to
    // work out each line's own shift.
    const float lineWidths[] = {_engine.Layout("Level 3", Make(40, {0, 0}))->preferredWidth,
                                _engine.Layout("再得分", Make(40, {0, 0}))->preferredWidth};
    EXPECT_FLOAT_EQ(reference->preferredWidth, std::max(lineWidths[0], lineWidths[1]));
    struct Case {
        TextAnchor anchor;
        float dy;  // shift of the whole block from upper left
    };
    // Moving down is negative. The free height is 300 - h: the middle anchors use half of it, the
    // lower ones all.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0}, {TextAnchor::MiddleLeft, -(rect.y - h) / 2}, {TextAnchor::LowerLeft, -(rect.y - h)},
    };
    for (const auto& c : cases) {
        for (int column = 0; column < 3; ++column) {
            // Relies on the enum numbering the anchors of a row as left, centre, right in
            // sequence.
            auto anchor = static_cast<TextAnchor>(static_cast<int>(c.anchor) + column);
            auto mesh = _engine.Layout("Level 3\n再得分", Make(40, rect, anchor));
            ASSERT_EQ(mesh->quads.size(), reference->quads.size());
            // Each line is aligned on its own.
            for (size_t i = 0; i < mesh->quads.size(); ++i) {
                // Quads follow the text order, so indices 0 to 5 belong to the first line and the
                // rest to the second.
                const float lineWidth = lineWidths[i < 6 ? 0 : 1];  // "Level3" draws six glyphs, the blank none
                const float dx = column == 0 ? 0 : column == 1 ? (rect.x - lineWidth) / 2 : rect.x - lineWidth;
                EXPECT_NEAR(mesh->quads[i].rect.position.x, reference->quads[i].rect.position.x + dx, 1.0f)
                    << "anchor " << static_cast<int>(anchor) << " quad " << i;
                EXPECT_NEAR(mesh->quads[i].rect.position.y, reference->quads[i].rect.position.y + c.dy, 1.0f)
                    << "anchor " << static_cast<int>(anchor) << " quad " << i;
            }
        }
    }
}

TEST_F(TextEngineTest, WrapsLatinAtBlanksAndChineseAnywhere) {
    const float one = _engine.Layout("一", Make(40, {0, 0}))->preferredWidth;
    ASSERT_GT(one, 30.0f);
    // Room for four and a half characters: a fifth does not fit, so ten break into 4, 4 and 2.
    auto cjk = _engine.Layout("一二三四五六七八九十", Make(40, {one * 4.5f, 400}));
    EXPECT_EQ(cjk->lineCount, 3);
    EXPECT_EQ(QuadsPerLine(*cjk, cjk->preferredHeight / 3), (std::vector<int>{4, 4, 2}));
    // The rect is centred at x = 0, so its right edge lies at half its width.
    EXPECT_LE(Bounds(*cjk).maxX, one * 4.5f / 2);

    const float twoWords = _engine.Layout("aaa bbb", Make(40, {0, 0}))->preferredWidth;
    // One unit more than two words need, so rounding does not decide the break. The third word
    // goes to the next line, and as blanks draw no quad the lines hold 6 and 3.
    auto latin = _engine.Layout("aaa bbb ccc", Make(40, {twoWords + 1, 400}));
    EXPECT_EQ(latin->lineCount, 2);
    EXPECT_EQ(QuadsPerLine(*latin, latin->preferredHeight / 2), (std::vector<int>{6, 3}));

    // Same text and width as above, so the flag alone accounts for the different line count.
    TextSettings noWrap = Make(40, {twoWords + 1, 400});
    noWrap.wrap = false;
    EXPECT_EQ(_engine.Layout("aaa bbb ccc", noWrap)->lineCount, 1);
}

TEST_F(TextEngineTest, PreferredSizeFollowsTheLines) {
    auto one = _engine.Layout("一", Make(40, {0, 0}));
    auto two = _engine.Layout("一一", Make(40, {0, 0}));
    EXPECT_FLOAT_EQ(two->preferredWidth, 2 * one->preferredWidth);
    EXPECT_GE(one->preferredHeight, 40.0f);

    // "\r\n" counts as one break and the carriage return adds no width.
    auto lines = _engine.Layout("一\n一\r\n一", Make(40, {0, 0}));
    EXPECT_EQ(lines->lineCount, 3);
    EXPECT_FLOAT_EQ(lines->preferredHeight, 3 * one->preferredHeight);
    EXPECT_FLOAT_EQ(lines->preferredWidth, one->preferredWidth);

    TextSettings spaced = Make(40, {0, 0});
    // Spacing applies to the last line too: two lines measure 2 × 1.5 = 3 line heights, not 1 +
    // 1.5 = 2.5.
    spaced.lineSpacing = 1.5f;
    EXPECT_FLOAT_EQ(_engine.Layout("一\n一", spaced)->preferredHeight, 3 * one->preferredHeight);

    // Wrapped: the width asked for is the unwrapped one, the height the wrapped lines'.
    auto wrapped = _engine.Layout("一一一一", Make(40, {one->preferredWidth * 2, 0}));
    EXPECT_FLOAT_EQ(wrapped->preferredWidth, 4 * one->preferredWidth);
    EXPECT_FLOAT_EQ(wrapped->preferredHeight, 2 * one->preferredHeight);

    // The largest size in a line sets its height. 80 against 40 should about double it, and 1.8
    // leaves some slack.
    auto big = _engine.Layout("a<size=80>一</size>", Make(40, {0, 0}));
    EXPECT_GT(big->preferredHeight, 1.8f * one->preferredHeight);
    EXPECT_FLOAT_EQ(_engine.Layout("", Make(40, {100, 100}))->preferredWidth, 0.0f);
}

TEST_F(TextEngineTest, ColoursBoldAndOutlineReachTheQuads) {
    // One quad per visible character and none for the tags, so indices 0, 1 and 2 are a, b and c.
    auto mesh = _engine.Layout("a<color=#FB7E3D>b</color><b>c</b>", Make(40, {0, 0}));
    ASSERT_EQ(mesh->quads.size(), 3u);
    EXPECT_EQ(mesh->quads[0].color, Color::White());
    EXPECT_NEAR(mesh->quads[1].color.r, 0xFB / 255.0f, 1e-6);
    // Bold is judged by its effect: the same letter at the same size must come out wider.
    auto plainC = _engine.Layout("c", Make(40, {0, 0}));
    EXPECT_GT(mesh->quads[2].rect.size.x, plainC->quads[0].rect.size.x);

    TextSettings outlined = Make(40, {0, 0});
    outlined.outlineColor = Color(0, 0, 0, 1);
    outlined.outlineWidth = 3;
    auto withOutline = _engine.Layout("H中j", outlined);
    ASSERT_EQ(withOutline->outlineQuadCount, 3u);
    ASSERT_EQ(withOutline->quads.size(), 6u);
    // The outline quads come first and the fills follow in the same character order, so drawing by
    // index puts the fill on top. Quads i and i + 3 are one character.
    for (size_t i = 0; i < 3; ++i) {
        const Rect& o = withOutline->quads[i].rect;
        const Rect& f = withOutline->quads[i + 3].rect;
        EXPECT_EQ(withOutline->quads[i].color, Color(0, 0, 0, 1));
        EXPECT_NEAR(o.Center().x, f.Center().x, 1.0f) << i;
        EXPECT_NEAR(o.Center().y, f.Center().y, 1.0f) << i;
        // A width of 3 is added on both sides, 6 in all. The matching centres above show that it
        // grows evenly.
        EXPECT_NEAR(o.size.x, f.size.x + 6, 2.0f) << i;
    }
}

TEST_F(TextEngineTest, RichTextOffDrawsTheTagsAndBadSizesStillDraw) {
    TextSettings literal = Make(40, {0, 0});
    literal.richText = false;
    // Drawn literally, the text is 3 + 1 + 4 = 8 characters, each with its own quad.
    EXPECT_EQ(_engine.Layout("<b>a</b>", literal)->quads.size(), 8u);
    EXPECT_EQ(_engine.Layout("<b>a</b>", Make(40, {0, 0}))->quads.size(), 1u);
    // NaN is in the list because it compares false with everything, so a range check built on
    // comparisons can let it through.
    for (float size : {0.0f, -5.0f, std::nanf(""), 1e9f}) {
        EXPECT_EQ(_engine.Layout("一a", Make(size, {100, 100}))->quads.size(), 2u) << size;
    }
}

TEST_F(TextEngineTest, ACachedGlyphIsNotRasterizedAgain) {
    auto first = _engine.Layout("再得 12 分", Make(40, {0, 0}));
    const size_t rasterized = _engine.RasterizedGlyphs();
    const uint64_t version = _engine.AtlasVersion();
    // At least 再, 得, 1, 2 and 分; the blank may or may not be counted, hence no exact number.
    EXPECT_GE(rasterized, 5u);

    // Drops the finished layouts but not the atlas, so the next call has to place its glyphs
    // afresh and finds their pixels already there.
    _engine.ClearLayoutCache();
    TextSettings other = Make(40, {300, 100}, TextAnchor::MiddleCenter);
    other.color = Color(1, 0, 0, 1);
    // The same characters in another order, with another colour, rect and anchor: none of these
    // makes a different glyph.
    _engine.Layout("分得再 21", other);
    EXPECT_EQ(_engine.RasterizedGlyphs(), rasterized);
    EXPECT_EQ(_engine.AtlasVersion(), version);

    // Bold is a glyph of its own, so exactly one more is rasterized, and the version rises with
    // the changed atlas.
    _engine.Layout("<b>再</b>", Make(40, {0, 0}));
    EXPECT_EQ(_engine.RasterizedGlyphs(), rasterized + 1);
    EXPECT_GT(_engine.AtlasVersion(), version);
}

TEST(TextEngine, LayoutsComeFromABoundedCache) {
    LogCapture log;
    TextEngineOptions options;
    options.layoutCacheSize = 2;
    TextEngine engine({}, options);
    ASSERT_TRUE(engine.HasFont());
    auto a = engine.Layout("a", Make(40, {0, 0}));
    // Compares the pointers, not the contents: a hit hands back the very same mesh.
    EXPECT_EQ(engine.Layout("a", Make(40, {0, 0})), a);
    EXPECT_NE(engine.Layout("a", Make(41, {0, 0})), a);
    // The third distinct request after "a" at 40 and at 41. With room for two, "a" at 40 is pushed
    // out, being both the oldest entry and the one unused for longest.
    engine.Layout("b", Make(40, {0, 0}));
    EXPECT_EQ(engine.CachedLayouts(), 2u);
    auto again = engine.Layout("a", Make(40, {0, 0}));
    // `a` still holds the first mesh, so the new one cannot reuse its address and the comparison
    // means something.
    EXPECT_NE(again, a);  // pushed out, laid out again: same quads
    EXPECT_EQ(again->quads.size(), a->quads.size());
}

TEST(TextEngine, TheAtlasGrowsThenStartsOverWhenFull) {
    LogCapture log;
    TextEngineOptions options;
    options.atlasSize = 64;
    options.atlasMaxSize = 256;
    TextEngine engine({}, options);
    ASSERT_TRUE(engine.HasFont());
    auto first = engine.Layout("一二", Make(40, {0, 0}));
    const uint64_t generation = engine.AtlasGeneration();
    EXPECT_TRUE(engine.IsCurrent(*first));

    // Eight more glyphs of size 40 do not fit into 64 × 64. UVs are fractions of the atlas size,
    // so a pixel at x = 32 moves from 0.5 to 0.25 when the width doubles from 64. Earlier meshes
    // are therefore stale, which the generation tells.
    engine.Layout("三四五六七八九十", Make(40, {0, 0}));
    EXPECT_GT(engine.Atlas().width * engine.Atlas().height, 64 * 64);
    EXPECT_GT(engine.AtlasGeneration(), generation);
    EXPECT_FALSE(engine.IsCurrent(*first));
    // The same request was cached before the growth, so this also shows that a stale entry is not
    // handed out.
    auto relaid = engine.Layout("一二", Make(40, {0, 0}));
    EXPECT_TRUE(engine.IsCurrent(*relaid));
    EXPECT_EQ(relaid->quads.size(), 2u);

    // Far more than 256 × 256 holds: the atlas starts over and the last label still draws whole.
    std::string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 60; ++c) {
        // Three-byte UTF-8: U+4E00 becomes E4 B8 80.
        many += static_cast<char>(0xE0 | (c >> 12));
        many += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        many += static_cast<char>(0x80 | (c & 0x3F));
    }
    // substr counts bytes: 60 of them are 20 whole characters. Eight sizes make 160 glyphs of
    // roughly 40 × 40 pixels, about four times the 65536 pixels of the largest atlas.
    for (int size = 40; size < 48; ++size) engine.Layout(many.substr(0, 60), Make(static_cast<float>(size), {0, 0}));
    auto last = engine.Layout("一二三", Make(40, {0, 0}));
    EXPECT_LE(engine.Atlas().width, 256);
    EXPECT_LE(engine.Atlas().height, 256);
    EXPECT_EQ(last->quads.size(), 3u);
    for (const auto& q : last->quads) {
        EXPECT_GE(q.uvMin.x, 0.0f);
        EXPECT_LE(q.uvMax.x, 1.0f);
        EXPECT_GE(q.uvMin.y, 0.0f);
        EXPECT_LE(q.uvMax.y, 1.0f);
    }
    // The atlas pixels under the last label's quads are its glyphs, not leftovers.
    const auto& q = last->quads[0];
    // No layout may come between `last` and this read, as it could repack the atlas and leave the
    // UVs pointing elsewhere.
    const auto& atlas = engine.Atlas();
    int covered = 0;
    for (int y = static_cast<int>(q.uvMin.y * atlas.height); y < static_cast<int>(q.uvMax.y * atlas.height); ++y)
        for (int x = static_cast<int>(q.uvMin.x * atlas.width); x < static_cast<int>(q.uvMax.x * atlas.width); ++x)
            covered += engine.Glyphs().CoverageAt(x, y) > 128;
    // The first glyph, 一, is a single thin stroke, so the bound is low.
    EXPECT_GT(covered, 20);
}

TEST(TextEngine, AMissingFontLogsWhatWasSearchedAndDrawsNothing) {
    LogCapture log;
    TextEngine engine(FontSource{"/no/such/dir/font.ttf", 0, ""});
    EXPECT_FALSE(engine.HasFont());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/no/such/dir/font.ttf"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no usable font"));
    // Layout stays callable without a font and returns an empty mesh that can be read, not a null
    // pointer.
    auto mesh = engine.Layout("再得 12 分", Make(40, {100, 100}));
    EXPECT_TRUE(mesh->Empty());
    EXPECT_EQ(mesh->preferredWidth, 0.0f);

    // A file that is not a font is refused the same way.
    fs::path junk = fs::temp_directory_path() / ("plumory-not-a-font-" + std::to_string(::getpid()) + ".ttf");
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the engine opens it.
    std::ofstream(junk) << "not a font";
    TextEngine refused(FontSource{junk.string(), 0, ""});
    EXPECT_FALSE(refused.HasFont());
    EXPECT_TRUE(log.Contains(LogLevel::Error, junk.string()));
    fs::remove(junk);

    // With a family to fall back on, a bad file still leaves text drawn.
    TextEngine fallback(FontSource{"/no/such/dir/font.ttf"});
    EXPECT_TRUE(fallback.HasFont());
    EXPECT_FALSE(fallback.Layout("a", Make(40, {0, 0}))->Empty());
}

TEST(TextEngine, TheFontComesFromTheCommandLineThenTheSettings) {
    LogCapture log;
    // The process id keeps test runs side by side from sharing a file.
    fs::path file = fs::temp_directory_path() / ("plumory-text-settings-" + std::to_string(::getpid()) + ".json");
    {
        // The block ends the settings' life before the file is removed, so nothing they might
        // write on destruction can bring it back.
        Settings settings(file);
        EXPECT_EQ(FontSource::FromSettings(settings).file, "");
        EXPECT_EQ(FontSource::FromSettings(settings).family, FontSource::kDefaultFamily);
        settings.SetString(FontSource::kFileKey, "/fonts/stored.ttf");
        settings.SetString(FontSource::kFamilyKey, "Some Family");
        EXPECT_EQ(FontSource::FromSettings(settings).file, "/fonts/stored.ttf");
        EXPECT_EQ(FontSource::FromSettings(settings).family, "Some Family");
        // A path passed in beats the stored one.
        EXPECT_EQ(FontSource::FromSettings(settings, "/fonts/flag.ttf").file, "/fonts/flag.ttf");
    }
    fs::remove(file);
}

TEST(TextEngine, RastersAtThePixelScaleAndLaysOutInLocalUnits) {
    LogCapture log;
    TextEngine engine;
    ASSERT_TRUE(engine.HasFont());
    TextSettings crisp = Make(20, {0, 0});
    crisp.pixelScale = 2;
    auto scaled = engine.Layout("再得分", crisp);
    auto plain = engine.Layout("再得分", Make(20, {0, 0}));
    // Glyph metrics taken at 40 pixels and halved need not equal those taken at 20, hence 5 % of
    // slack.
    EXPECT_NEAR(scaled->preferredWidth, plain->preferredWidth, plain->preferredWidth * 0.05f);
    ASSERT_EQ(scaled->quads.size(), 3u);
    const auto& q = scaled->quads[0];
    // Twice the atlas pixels behind the same local size.
    EXPECT_NEAR((q.uvMax.x - q.uvMin.x) * engine.Atlas().width, 2 * q.rect.size.x, 0.01f);
}

// The font file is mapped, not read: files that cannot be mapped as a font say why.
TEST(TextEngine, AnEmptyFontFileOrAFolderIsRefusedWithTheReason) {
    const fs::path empty = fs::temp_directory_path() / ("plumory-empty-font-" + std::to_string(::getpid()) + ".ttf");
    // Opening the stream and dropping it at once leaves a file of zero bytes.
    std::ofstream{empty};
    GlyphAtlas atlas(256, 256);
    FontCache fromEmpty(FontFile{empty.string(), 0, {}, false}, atlas);
    std::string why;
    EXPECT_FALSE(fromEmpty.Usable(&why));
    EXPECT_NE(why.find("empty"), std::string::npos) << why;
    // On Linux a folder can be opened for reading, so a failing open would not catch it and it
    // needs a check of its own.
    FontCache fromFolder(FontFile{fs::temp_directory_path().string(), 0, {}, false}, atlas);
    EXPECT_FALSE(fromFolder.Usable(&why));
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    FontCache fromNowhere(FontFile{"/no/such/dir/font.ttf", 0, {}, false}, atlas);
    EXPECT_FALSE(fromNowhere.Usable(&why));
    // The tail is the system's own text for the error, passed on behind the cache's wording.
    EXPECT_NE(why.find("cannot read the file: No such file"), std::string::npos) << why;
    fs::remove(empty);
}
