#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

// One stretch of text drawn with one colour, size and weight. Line breaks stay in `text` as '\n'
// ("\r\n" is folded into '\n'). `ownColor`: the colour was written in the markup, and the run
// shows it as it is; the other runs carry the base colour, which the label's colour tints.
struct TextRun {
    std::string text;
    Color color;
    float size = 0;
    bool bold = false;
    bool ownColor = false;

    bool operator==(const TextRun&) const = default;
};

// The markup of labels:
//   <color=#RRGGBB> <color=#RRGGBBAA> <color=#RGB> <color=name> <#RRGGBB> ... </color>
//   <size=N> (pixels; also N%, +N, -N relative to the enclosing size) ... </size>
//   <b> ... </b>
//   <font=...> ... </font>   accepted with any attributes; the face does not change.
// Tags nest and a close restores the enclosing value. A close tag with nothing open is dropped.
// A tag that is unknown or malformed (a bad colour, a size that is not a number) is drawn as
// the text it is, so a typo shows up on screen instead of silently eating characters.
class RichText {
public:
    // Splits `text` into runs; neighbouring runs differ in at least one attribute, and no run is
    // empty. With `richText` false every character is literal and one run comes back.
    static std::vector<TextRun> Parse(std::string_view text, Color baseColor, float baseSize,
                                      bool richText = true);

    // A colour written as "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a name ("red", "orange",
    // "grey"...). Nothing for anything else.
    static std::optional<Color> ParseColor(std::string_view value);

    // `text` without its markup, as Parse would draw it (tests and accessibility dumps).
    static std::string StripTags(std::string_view text);
};

}  // namespace Engine
