// The packer refuses sources it cannot turn into a correct sprite, naming the file, and lays
// out what it accepts without overlap.
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>

#include "engine/assets/ImageData.h"
#include "tools/ToolRun.h"

namespace {

using namespace ToolTest;

// A valid 20 by 10 sprite that fills its whole area. It is the accepted neighbour in the
// bad-source test and, stored under a bad file name, shows that the name alone is enough to be
// refused.
const std::string kGood = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10" fill="#f00"/></svg>)";

struct BadSvg {
    const char* file;
    // A std::string rather than a pointer, so that a row can hold kGood as well as a literal.
    std::string text;
    const char* why;  // part of the message
};

TEST(AtlasPack, ABadSourceFailsTheAtlasAndNamesTheFile) {
    // Each row has one thing wrong. In bad_border.svg the first and third border values add up to
    // 6 + 6 = 12, more than the 10-pixel side; in bad_pivot.svg the pivot is a word instead of
    // numbers.
    const std::vector<BadSvg> cases = {
        {"broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect", "not a valid SVG"},
        {"not_svg.svg", "hello", "not a valid SVG"},
        {"no_size.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>", "width and height"},
        {"empty.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"></svg>", "draws nothing"},
        {"bad_border.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" data-border=\"6 1 6 1\"><rect width=\"10\" height=\"10\"/></svg>",
         "data-border"},
        {"bad_pivot.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" data-pivot=\"half\"><rect width=\"10\" height=\"10\"/></svg>",
         "data-pivot"},
        {"Bad-Name.svg", kGood, "sprite name"},
    };
    for (const auto& c : cases) {
        // A new folder per case, so an atlas or error text from the previous case cannot satisfy
        // the checks of this one.
        const auto dir = Scratch("bad-svg");
        // The good sprite is there in each case, which shows that one bad source fails the whole
        // atlas instead of being left out of it.
        WriteText(dir / "src" / "good.svg", kGood);
        WriteText(dir / "src" / c.file, c.text);
        auto r = RunTool("atlas-pack", {"pack", "--name", "atlas_x", "--out", (dir / "out").string(), (dir / "src").string()}, dir);
        EXPECT_EQ(r.exitCode, 1) << c.file;
        // The full path is looked for, so a message that names only the folder, or good.svg, does
        // not pass.
        EXPECT_NE(r.errors.find((dir / "src" / c.file).string()), std::string::npos) << r.errors;
        EXPECT_NE(r.errors.find(c.why), std::string::npos) << r.errors;
        // Nothing half-made is left for the asset system to pick up.
        EXPECT_FALSE(std::filesystem::exists(dir / "out" / "atlas_x.atlas.json")) << c.file;
        std::filesystem::remove_all(dir);
    }
}

TEST(AtlasPack, FramesDoNotOverlapAndKeepPivotAndBorder) {
    const auto dir = Scratch("layout");
    // Nine different sizes, wider as they get lower, from 30 x 50 to 86 x 26, so the packer cannot
    // rely on equal cells. Only s4 carries a pivot and a border; the others show what is written
    // without them.
    for (int i = 0; i < 9; ++i)
        WriteText(dir / "src" / ("s" + std::to_string(i) + ".svg"),
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(30 + i * 7) + "\" height=\"" +
                      std::to_string(50 - i * 3) + "\"" + (i == 4 ? " data-pivot=\"0.25 0\" data-border=\"3 4 5 6\"" : "") +
                      "><rect width=\"100%\" height=\"100%\" fill=\"#0af\"/></svg>");
    auto r = RunTool("atlas-pack", {"pack", "--name", "atlas_t", "--out", (dir / "out").string(), (dir / "src").string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const auto doc = nlohmann::json::parse(ReadBytes(dir / "out" / "atlas_t.atlas.json"));
    EXPECT_EQ(doc["page"], "atlas_t.rgba.zst");
    ASSERT_EQ(doc["frames"].size(), 9u);
    std::vector<std::array<int, 4>> rects;
    // A rect is x, y, width, height. The parsed object iterates in key order, s0 to s8, so the
    // indices in a failure message below are the sprite numbers.
    for (const auto& [name, f] : doc["frames"].items()) rects.push_back(f["rect"].get<std::array<int, 4>>());
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b) {
            // Two frames are apart if any one of the four sides separates them. With p at x 10 and
            // width 30, 10 + 30 + 1 = 41 must be less than q's x, so q passes on the right from x
            // 42.
            const auto &p = rects[a], &q = rects[b];
            // At least a pixel of gap, so filtering never reaches the neighbour.
            const bool apart = p[0] + p[2] + 1 < q[0] || q[0] + q[2] + 1 < p[0] || p[1] + p[3] + 1 < q[1] || q[1] + q[3] + 1 < p[1];
            EXPECT_TRUE(apart) << a << " and " << b << " touch";
        }
    // The width of s4 is 30 + 4 * 7 = 58: the frame has the size of the sprite itself, without any
    // spacing around it.
    EXPECT_EQ(doc["frames"]["s4"]["rect"][2], 58);
    // JSON numbers compare by value, so 0 and 0.0 are equal here and the packer may write either.
    EXPECT_EQ(doc["frames"]["s4"]["pivot"], nlohmann::json::parse("[0.25, 0]"));
    EXPECT_EQ(doc["frames"]["s4"]["border"], nlohmann::json::parse("[3, 4, 5, 6]"));
    // A sprite without data-border has no border key at all, rather than four zeros.
    EXPECT_FALSE(doc["frames"]["s0"].contains("border"));
    std::filesystem::remove_all(dir);
}

// The page holds straight (not premultiplied) RGBA, as its PNG used to decode: a half-transparent
// red is full red at alpha 128, and a pixel nothing was drawn on is 0, 0, 0, 0.
TEST(AtlasPack, ThePageHoldsStraightRgbaThatTheAssetSystemReads) {
    // Two sprites share the page, one half-transparent and one opaque, so that colour and alpha
    // can be told apart: premultiplied storage would give 128, 0, 0, 128 for the first.
    const auto dir = Scratch("page");
    WriteText(dir / "src" / "half.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#ff0000" fill-opacity="0.5"/></svg>)");
    WriteText(dir / "src" / "solid.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="6"><rect width="20" height="6" fill="#3366cc"/></svg>)");
    auto r = RunTool("atlas-pack", {"pack", "--name", "atlas_p", "--out", (dir / "out").string(), (dir / "src").string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "atlas_p.png"));
    std::string why;
    // Decoded with the engine's own reader, so the packer and the asset system must agree on the
    // page format. The result is checked before the lambda below dereferences it.
    auto page = Engine::ImageData::DecodePage(ReadBytes(dir / "out" / "atlas_p.rgba.zst"), &why);
    ASSERT_TRUE(page) << why;
    const auto doc = nlohmann::json::parse(ReadBytes(dir / "out" / "atlas_p.atlas.json"));
    // Reads one page pixel at an offset from the sprite's top left corner. The offset may be
    // negative or beyond the frame, to look at the surroundings, as long as the position stays on
    // the page.
    auto pixel = [&](const char* sprite, int dx, int dy) {
        const auto rect = doc["frames"][sprite]["rect"].get<std::array<int, 4>>();
        // Rows come first and a pixel takes four bytes: on a page 64 wide, x 3 and y 2 start at
        // byte (2 * 64 + 3) * 4 = 524.
        const size_t at = (static_cast<size_t>(rect[1] + dy) * page->width + rect[0] + dx) * 4;
        return std::array<int, 4>{page->rgba[at], page->rgba[at + 1], page->rgba[at + 2], page->rgba[at + 3]};
    };
    // Half of 255 is 127.5, which is stored rounded up as 128.
    EXPECT_EQ(pixel("half", 4, 4), (std::array<int, 4>{255, 0, 0, 128}));
    EXPECT_EQ(pixel("solid", 10, 3), (std::array<int, 4>{0x33, 0x66, 0xcc, 255}));
    // Outside the sprites and their edge ring: transparent, in the colour beside it, so that a
    // sprite drawn larger never darkens at its edges.
    EXPECT_EQ(pixel("solid", -2, -2), (std::array<int, 4>{0x33, 0x66, 0xcc, 0}));
    std::filesystem::remove_all(dir);
}

TEST(AtlasPack, ContactSheetDrawsBuiltAtlases) {
    const auto dir = Scratch("sheet");
    WriteText(dir / "src" / "a.svg", kGood);
    // The sheet command takes the description written by pack, so packing must succeed before
    // there is anything to draw.
    ASSERT_EQ(RunTool("atlas-pack", {"pack", "--name", "atlas_s", "--out", (dir / "out").string(), (dir / "src").string()}, dir).exitCode, 0);
    auto r = RunTool("atlas-pack", {"sheet", "--out", (dir / "sheet.png").string(), (dir / "out" / "atlas_s.atlas.json").string()}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    // A PNG file starts with a non-text byte followed by the letters "PNG", hence the offset of 1.
    EXPECT_EQ(ReadBytes(dir / "sheet.png").substr(1, 3), "PNG");
    // This description was never written: the command must fail and name it.
    r = RunTool("atlas-pack", {"sheet", "--out", (dir / "sheet2.png").string(), (dir / "missing.atlas.json").string()}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.errors.find("missing.atlas.json"), std::string::npos) << r.errors;
    std::filesystem::remove_all(dir);
}

}  // namespace
