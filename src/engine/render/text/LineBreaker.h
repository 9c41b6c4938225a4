#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

// A character as line breaking sees it: its advance, and the kerning applied before it when it
// follows the previous character on the same line.
struct BreakGlyph {
    char32_t codepoint = 0;
    float advance = 0;
    float kerning = 0;
};

// Glyphs [begin, end) of the input; `width` leaves out blanks at the end of the line.
struct TextLine {
    size_t begin = 0;
    size_t end = 0;
    float width = 0;
};

// Greedy line breaking: '\n' always breaks; a line wider than `maxWidth` breaks at its last
// opportunity — after blanks, and before or after a Chinese (or Japanese, Korean) character —
// keeping closing punctuation on the line it closes and opening punctuation with what it opens.
// A word that does not fit on a line of its own breaks between its characters. Blanks where a
// line breaks hang past its end and are not drawn at the start of the next one.
class LineBreaker {
public:
    // `maxWidth` of 0 or less breaks only at '\n'. No glyphs give no lines; a trailing '\n'
    // gives a last, empty line.
    static std::vector<TextLine> Break(const std::vector<BreakGlyph>& glyphs, float maxWidth);

    static bool IsBlank(char32_t c);
    static bool IsWide(char32_t c);
    static bool CanBreakBetween(char32_t before, char32_t after);
};

}  // namespace Engine
