/*
 * Parses label markup into runs of text with one colour, size and weight, and compares them with
 * runs written out by hand. Tags that are understood change the style of what follows and vanish;
 * ones that are unknown or malformed stay in the text, so a label never loses characters to a
 * typing slip. The table covers Parse with markup on, and the two tests after it cover markup off,
 * colours by themselves and tag stripping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/text/RichText.h"

using Engine::Color;
using Engine::RichText;
using Engine::TextRun;

namespace {

// White on purpose: one case colours a run #FFFFFF and can then tell a markup colour from an
// inherited one by the own-colour flag alone.
constexpr Color kBase{1, 1, 1, 1};
// Relative sizes count from this: 150% gives 60, +10 gives 50 and -10 gives 30.
constexpr float kSize = 40;

// Takes the colour as 0xRRGGBB with alpha apart, so 0xFFA500 becomes red 1, green 165/255 and blue
// 0.
Color Hex(uint32_t rgb, uint32_t a = 255) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a / 255.0f};
}

// In the expected runs the last flag, own colour, is written only where a tag set the colour.
struct Case {
    const char* name;
    std::string input;
    std::vector<TextRun> runs;
};

// Shows the fields of a run when a comparison fails; without it GoogleTest would fall back on a
// dump of raw bytes.
void PrintTo(const TextRun& r, std::ostream* os) {
    *os << "{\"" << r.text << "\" rgba(" << r.color.r << "," << r.color.g << "," << r.color.b << "," << r.color.a
        << ") size " << r.size << (r.bold ? " bold" : "") << (r.ownColor ? " own colour" : "") << "}";
}

}  // namespace

namespace Engine {
// GoogleTest looks PrintTo up in the namespace of the type, which is Engine, so the one above
// would not be found by itself. The leading :: matters: without it the call would find this
// function again and recurse without end.
void PrintTo(const TextRun& r, std::ostream* os) { ::PrintTo(r, os); }
}  // namespace Engine

TEST(RichText, ParsesTheLabelsMarkupIntoRuns) {
    const Color orange = Hex(0xFB7E3D);
    // Neighbouring text in the same style joins into one run, as grey and gray show with "ab". A
    // closing tag with nothing open is dropped even when its opening tag was kept as text:
    // "<size=big>x</size>" leaves "<size=big>x". For an unknown tag both ends stay. Closing a
    // nested colour goes back to the outer one, not to the base. Tags with no text between them
    // yield no run.
    const std::vector<Case> cases = {
        {"plain", "Level 3", {{"Level 3", kBase, kSize, false}}},
        {"hex colour", "再得<color=#FB7E3D> 12 </color>分",
         {{"再得", kBase, kSize, false}, {" 12 ", orange, kSize, false, true}, {"分", kBase, kSize, false}}},
        {"hex with alpha", "<color=#FF000080>a</color>", {{"a", Hex(0xFF0000, 0x80), kSize, false, true}}},
        {"short hex", "<color=#F00>a</color>", {{"a", Hex(0xFF0000), kSize, false, true}}},
        {"named", "<color=red>余额</color>满足", {{"余额", Hex(0xFF0000), kSize, false, true}, {"满足", kBase, kSize, false}}},
        {"named, any case, quoted", "<color=\"Orange\">x</color>", {{"x", Hex(0xFFA500), kSize, false, true}}},
        {"grey and gray", "<color=grey>a</color><color=gray>b</color>", {{"ab", Hex(0x808080), kSize, false, true}}},
        {"bare hex", "<#F4D405>+1元</color>", {{"+1元", Hex(0xF4D405), kSize, false, true}}},
        {"size", "Level 3 <size=60>target</size>", {{"Level 3 ", kBase, kSize, false}, {"target", kBase, 60, false}}},
        {"relative sizes", "<size=150%>a</size><size=+10>b</size><size=-10>c</size>",
         {{"a", kBase, 60, false}, {"b", kBase, 50, false}, {"c", kBase, 30, false}}},
        {"bold", "a<b>b</b>c", {{"a", kBase, kSize, false}, {"b", kBase, kSize, true}, {"c", kBase, kSize, false}}},
        {"nesting restores the outer value",
         "<color=red>r<color=blue>b</color>r</color>w",
         {{"r", Hex(0xFF0000), kSize, false, true}, {"b", Hex(0x0000FF), kSize, false, true}, {"r", Hex(0xFF0000), kSize, false, true},
          {"w", kBase, kSize, false}}},
        {"font tag with attributes is consumed",
         "天<font=\"mht_default\" material=mht_default_outline_white><color=#52B174><b>(1/3)</b></color></font>",
         {{"天", kBase, kSize, false}, {"(1/3)", Hex(0x52B174), kSize, true, true}}},
        {"unbalanced closes are dropped", "a</color></size></b></font>b", {{"ab", kBase, kSize, false}}},
        {"an unclosed tag lasts to the end", "a<size=20>b", {{"a", kBase, kSize, false}, {"b", kBase, 20, false}}},
        {"unknown tag is text", "<i>x</i>", {{"<i>x</i>", kBase, kSize, false}}},
        {"malformed colour is text", "<color=#GG0000>x</color>", {{"<color=#GG0000>x", kBase, kSize, false}}},
        {"colour without value is text", "<color>x", {{"<color>x", kBase, kSize, false}}},
        {"malformed size is text", "<size=big>x</size>", {{"<size=big>x", kBase, kSize, false}}},
        {"a zero size is text", "<size=0>x", {{"<size=0>x", kBase, kSize, false}}},
        {"lone angle brackets", "1 < 2 > 0 <", {{"1 < 2 > 0 <", kBase, kSize, false}}},
        {"a '<' before a real tag", "a<<b>c", {{"a<", kBase, kSize, false}, {"c", kBase, kSize, true}}},
        {"empty tag", "<>x", {{"<>x", kBase, kSize, false}}},
        {"both line breaks fold to \\n", "a\nb\r\nc\rd", {{"a\nb\nc\nd", kBase, kSize, false}}},
        {"break inside a tagged run",
         "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+2元</color>",
         {{"看视频辛苦啦\n", kBase, kSize, false}, {"获得翻倍奖励+2元", Hex(0xF4D405), kSize, false, true}}},
        {"a markup colour equal to the base is still the run's own",
         "a<color=#FFFFFF>b</color>c", {{"a", kBase, kSize, false}, {"b", kBase, kSize, false, true}, {"c", kBase, kSize, false}}},
        {"empty input", "", {}},
        {"only tags", "<b></b><color=red></color>", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RichText::Parse(c.input, kBase, kSize), c.runs) << c.name << ": " << c.input;
    }
}

TEST(RichText, TurnedOffEverythingIsLiteral) {
    // The last argument switches markup off. Line breaks are still folded, so \r\n becomes \n here
    // too.
    auto runs = RichText::Parse("<color=red>a</color>\r\nb", kBase, kSize, false);
    // Must stop the test on failure, since runs[0] is read next.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<color=red>a</color>\nb");
    EXPECT_EQ(runs[0].color, kBase);
}

TEST(RichText, ColorsAndStripping) {
    EXPECT_EQ(RichText::ParseColor("#88ff00"), Hex(0x88FF00));
    // Four digits are red, green, blue and alpha, one digit each. Transparent black is a real
    // result here, distinct from the missing value that the malformed inputs below give.
    EXPECT_EQ(RichText::ParseColor("#0000"), Color(0, 0, 0, 0));
    // Five digits match none of the accepted lengths, which the tests show to be 3, 4, 6 and 8.
    EXPECT_FALSE(RichText::ParseColor("#12345"));
    EXPECT_FALSE(RichText::ParseColor("notacolour"));
    EXPECT_FALSE(RichText::ParseColor(""));
    // Stripping folds the line break as Parse does, so the plain text has the same breaks as the
    // drawn label.
    EXPECT_EQ(RichText::StripTags("<size=55><#EE824D>提现失败原因包括：</color></size>\r\n1."), "提现失败原因包括：\n1.");
}
