/*
 * Turns a row of measured glyphs into lines in one greedy forward pass. Break tracks the pen
 * position and the latest allowed break, asking CanBreakBetween about neighbouring characters.
 * When a glyph would pass the width, the line is closed and the glyphs carried down are measured
 * again. Width gives a finished line its drawn width. Nothing is kept between calls.
 */
#include "engine/render/text/LineBreaker.h"

#include <string_view>

namespace Engine {
namespace {

// Without this slack, float rounding in the summed advances could wrap text whose exact width
// equals maxWidth.
constexpr float kFitSlack = 0.01f;

bool Contains(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Characters that must not begin a line (they close what came before).
bool IsIdeograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

bool IsClosing(char32_t c) {
    return !IsIdeograph(c) && Contains(U",.!?;:)]}%'\"，。、！？；：」』》〉】）〕］｝〗〙〛…‥・ー％．”’", c);
}

// Characters that must not end a line (they open what comes after).
bool IsOpening(char32_t c) { return !IsIdeograph(c) && Contains(U"([{（［｛「『《〈【〔〖“‘￥$", c); }

// The first glyph's kerning is left out because it has no neighbour on this line. A range of
// blanks alone measures 0.
float Width(const std::vector<BreakGlyph>& glyphs, size_t begin, size_t end) {
    while (end > begin && LineBreaker::IsBlank(glyphs[end - 1].codepoint)) --end;
    float width = 0;
    for (size_t i = begin; i < end; ++i) width += (i > begin ? glyphs[i].kerning : 0) + glyphs[i].advance;
    return width;
}

}  // namespace

bool LineBreaker::IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x200B; }

bool LineBreaker::IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool LineBreaker::CanBreakBetween(char32_t before, char32_t after) {
    // Letters and digits next to letters and digits: the common case, decided without lookups.
    auto isAlnum = [](char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); };
    if (isAlnum(before) && isAlnum(after)) return false;
    // Refusing a break before a blank keeps a run of blanks with the word it follows: "a  b" can
    // break only before the b.
    if (IsBlank(after)) return false;
    if (IsBlank(before)) return true;
    // Must come before the IsWide test, which would otherwise allow a break between an ideograph
    // and the full stop after it.
    if (IsClosing(after) || IsOpening(before)) return false;
    if (IsWide(before) || IsWide(after)) return true;
    return before == U'-';
}

std::vector<TextLine> LineBreaker::Break(const std::vector<BreakGlyph>& glyphs, float maxWidth) {
    std::vector<TextLine> lines;
    if (glyphs.empty()) return lines;
    const bool wrapping = maxWidth > 0;
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t begin = 0;
    size_t lastBreak = kNone;
    float pen = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        char32_t c = glyphs[i].codepoint;
        if (c == U'\n') {
            lines.push_back({begin, i, Width(glyphs, begin, i)});
            begin = i + 1;
            pen = 0;
            lastBreak = kNone;
            continue;
        }
        if (i > begin && CanBreakBetween(glyphs[i - 1].codepoint, c)) lastBreak = i;
        float step = (i > begin ? glyphs[i].kerning : 0) + glyphs[i].advance;
        // A blank never starts a new line, it hangs past the edge. Requiring i > begin puts at
        // least one glyph on each wrapped line, even one wider than maxWidth.
        if (wrapping && i > begin && !IsBlank(c) && pen + step > maxWidth + kFitSlack) {
            // With advances of 10 and maxWidth 30, "ab cd" overflows at c (30 + 10). The last
            // break is 3, so the line is [0, 3) with width 20.
            size_t at = lastBreak != kNone && lastBreak > begin ? lastBreak : i;
            lines.push_back({begin, at, Width(glyphs, begin, at)});
            begin = at;
            while (begin < i && IsBlank(glyphs[begin].codepoint)) ++begin;
            // What is left of the broken line moves down whole; measure it again.
            pen = 0;
            lastBreak = kNone;
            for (size_t j = begin; j < i; ++j) {
                if (j > begin && CanBreakBetween(glyphs[j - 1].codepoint, glyphs[j].codepoint)) lastBreak = j;
                pen += (j > begin ? glyphs[j].kerning : 0) + glyphs[j].advance;
            }
            if (i > begin && CanBreakBetween(glyphs[i - 1].codepoint, c)) lastBreak = i;
            // Glyph i may now be first on its line, where its kerning no longer counts.
            step = (i > begin ? glyphs[i].kerning : 0) + glyphs[i].advance;
        }
        pen += step;
    }
    lines.push_back({begin, glyphs.size(), Width(glyphs, begin, glyphs.size())});
    return lines;
}

}  // namespace Engine
