/*
 * Feeds the line breaker glyphs of made-up widths, so that the expected breaks can be added up by
 * hand without a font. Lines decodes the text, gives each character a width, breaks, and writes
 * each line back as its text and width. The last test covers the decoder those strings pass
 * through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/text/LineBreaker.h"
#include "engine/render/text/TextLayout.h"

using Engine::BreakGlyph;
using Engine::LineBreaker;

namespace {

// Every character 10 wide, Chinese characters 20 wide; the lines come back as strings.
std::vector<std::string> Lines(const std::string& text, float maxWidth) {
    std::u32string chars = Engine::DecodeUtf8(text);
    std::vector<BreakGlyph> glyphs;
    // One glyph per character keeps the indexes the same, so a line's begin and end also cut
    // chars.
    for (char32_t c : chars) glyphs.push_back({c, c == U'\n' ? 0.0f : LineBreaker::IsWide(c) ? 20.0f : 10.0f, 0});
    std::vector<std::string> out;
    for (const auto& line : LineBreaker::Break(glyphs, maxWidth)) {
        std::string s;
        for (size_t i = line.begin; i < line.end; ++i) {
            char32_t c = chars[i];
            // Back to UTF-8 for readable failures.
            if (c < 0x80) {
                s += static_cast<char>(c);
            } else if (c < 0x800) {
                s += static_cast<char>(0xC0 | (c >> 6));
                s += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                // Three bytes reach up to U+FFFF, and no case goes above that. 一 is U+4E00 and
                // comes out as E4 B8 80.
                s += static_cast<char>(0xE0 | (c >> 12));
                s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                s += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        // The widths are sums of tens, so the cast to int loses nothing.
        out.push_back(s + "|" + std::to_string(static_cast<int>(line.width)));
    }
    return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(LineBreaker, BreaksWhereLinesMayBreak) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        V lines;  // text|width
    };
    // A width of 0 turns wrapping off. A blank at a break stays in the line's text but not in its
    // width: "hello big " is 50 + 10 + 30 = 90. In the mixed case 分 would end at exactly 100, but
    // the comma after it would reach 110 and may not begin a line, so 分 goes down with it. A final
    // line break leaves an empty last line, while empty text has no lines at all.
    const std::vector<Case> cases = {
        {"no wrap", "hello world", 0, {"hello world|110"}},
        {"fits exactly", "hello", 50, {"hello|50"}},
        {"Latin at blanks", "hello big world", 100, {"hello big |90", "world|50"}},
        {"the blank hangs", "abcd efgh", 40, {"abcd |40", "efgh|40"}},
        {"several words per line", "a bb ccc dd e", 60, {"a bb |40", "ccc dd |60", "e|10"}},
        {"a long word breaks between letters", "abcdefghij", 40, {"abcd|40", "efgh|40", "ij|20"}},
        {"Chinese anywhere", "一二三四五", 60, {"一二三|60", "四五|40"}},
        {"closing punctuation stays", "一二，三四", 50, {"一|20", "二，|40", "三四|40"}},
        {"opening punctuation goes down", "一二《三》", 60, {"一二|40", "《三》|60"}},
        {"mixed", "再得 12 分, 即可获得", 100, {"再得 12 |70", "分, 即可获|100", "得|20"}},
        {"hard breaks", "a\nb\n", 0, {"a|10", "b|10", "|0"}},
        {"hard break resets the line", "abc\nabcd", 40, {"abc|30", "abcd|40"}},
        {"empty", "", 100, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.name << ": " << c.text;
}

TEST(LineBreaker, DecodesBadUtf8AsReplacementCharacters) {
    // A sequence cut short gives one replacement for each of its bytes, not one for the whole.
    EXPECT_EQ(Engine::DecodeUtf8("a\xE5\x86"), (std::u32string{U'a', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(Engine::DecodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(Engine::DecodeUtf8("分😀"), (std::u32string{0x5206, 0x1F600}));
}
