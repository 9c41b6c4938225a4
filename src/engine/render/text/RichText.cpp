/*
 * Splits label markup into runs of uniformly styled text. Parse looks for '<...>' pairs, passes
 * the text before each one through LiteralWithBreaks to the Parser, then offers the bracketed body
 * to Parser::Tag; a refused body stays in the literal text. The Parser holds the current style and
 * a separate stack of enclosing values for colour, size and weight, so tags of different kinds may
 * overlap without disturbing each other. Text takes the style in force when Literal receives it,
 * which makes the order of flushing text and applying tags matter.
 */
#include "engine/render/text/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <utility>

namespace Engine {
namespace {

// Alpha is fixed at 1. For example 0xFFA500 becomes 1.0, 165/255 (about 0.647) and 0.
constexpr Color Rgb(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

struct NamedColor {
    std::string_view name;
    uint32_t rgb;
};

// The names labels use, with their usual web values.
constexpr std::array kNamedColors{
    NamedColor{"aqua", 0x00FFFF},   NamedColor{"black", 0x000000},     NamedColor{"blue", 0x0000FF},
    NamedColor{"brown", 0xA52A2A},  NamedColor{"cyan", 0x00FFFF},      NamedColor{"darkblue", 0x0000A0},
    NamedColor{"fuchsia", 0xFF00FF}, NamedColor{"gold", 0xFFD700},     NamedColor{"gray", 0x808080},
    NamedColor{"green", 0x008000},  NamedColor{"grey", 0x808080},      NamedColor{"lightblue", 0xADD8E6},
    NamedColor{"lime", 0x00FF00},   NamedColor{"magenta", 0xFF00FF},   NamedColor{"maroon", 0x800000},
    NamedColor{"navy", 0x000080},   NamedColor{"olive", 0x808000},     NamedColor{"orange", 0xFFA500},
    NamedColor{"pink", 0xFFC0CB},   NamedColor{"purple", 0x800080},    NamedColor{"red", 0xFF0000},
    NamedColor{"silver", 0xC0C0C0}, NamedColor{"teal", 0x008080},      NamedColor{"white", 0xFFFFFF},
    NamedColor{"yellow", 0xFFFF00},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters for the bytes of UTF-8 text: std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Blanks are trimmed outside and inside the quotes, so '" red "' gives 'red'. Quotes that do not
// match are left in place, and the value then fails to parse as a colour or number.
std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
    return Trim(s);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<float> ParseFloat(std::string_view s) {
    if (s.empty()) return std::nullopt;
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The number must use up the whole string: "12abc" is refused rather than read as 12.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// "<size=...>" values: pixels ("40", "40px"), a share of the enclosing size ("150%") or a step
// from it ("+10", "-4").
std::optional<float> ParseSize(std::string_view value, float current) {
    value = Unquote(value);
    if (value.empty()) return std::nullopt;
    std::optional<float> result;
    if (value.back() == '%') {
        auto percent = ParseFloat(value.substr(0, value.size() - 1));
        // "150%" inside a size of 20 gives 20 * 150 / 100 = 30.
        if (percent) result = current * *percent / 100.0f;
    } else {
        // The length test keeps a bare "px" from being cut to nothing, which would make the
        // front() below invalid.
        if (value.size() > 2 && Lower(value.substr(value.size() - 2)) == "px") value.remove_suffix(2);
        bool relative = value.front() == '+' || value.front() == '-';
        // from_chars does not accept a leading '+', so it is cut off, while '-' stays as part of
        // the number. With a current size of 20, "+10" gives 30 and "-4" gives 20 + (-4) = 16.
        auto number = ParseFloat(value.front() == '+' ? value.substr(1) : value);
        if (number) result = relative ? current + *number : *number;
    }
    // Written as !(x > 0) so that NaN, which from_chars can read, is refused along with zero and
    // negative sizes. Infinity fails the upper limit.
    if (!result || !(*result > 0) || *result > 10000.0f) return std::nullopt;
    return result;
}

struct Style {
    Color color;
    float size = 0;
    bool bold = false;
    bool ownColor = false;
};

class Parser {
public:
    Parser(Color baseColor, float baseSize) : _style{baseColor, baseSize, false, false} {}

    // Appends to the last run while the style is unchanged, so "a<b></b>c" yields the single run
    // "ac". Empty pieces are ignored, which keeps empty runs out of the result.
    void Literal(std::string_view chars) {
        if (chars.empty()) return;
        if (_runs.empty() || !(_runs.back().color == _style.color) || _runs.back().size != _style.size ||
            _runs.back().bold != _style.bold || _runs.back().ownColor != _style.ownColor) {
            _runs.push_back({std::string(), _style.color, _style.size, _style.bold, _style.ownColor});
        }
        _runs.back().text.append(chars);
    }

    // Applies the tag between '<' and '>'; false when it is not a tag we know (then it is text).
    bool Tag(std::string_view body) {
        body = Trim(body);
        if (body.empty()) return false;
        // The whole remainder is the name: "</ COLOR >" closes a colour, but "</color x>" is not
        // recognised and is drawn as text.
        if (body.front() == '/') return Close(Lower(Trim(body.substr(1))));
        // The short form "<#f00>" uses the same stack as "<color=...>", so "</color>" closes both.
        if (body.front() == '#') return PushColor(body);
        size_t nameEnd = body.find_first_of("= \t");
        std::string name = Lower(body.substr(0, nameEnd));
        std::string_view rest = nameEnd == std::string_view::npos ? std::string_view() : body.substr(nameEnd);
        std::string_view value;
        bool hasValue = false;
        // The value may stand apart from the name: in "<size = 40>" the name ends at the blank,
        // and the rest still starts with '=' once trimmed.
        if (!Trim(rest).empty() && Trim(rest).front() == '=') {
            hasValue = true;
            value = Trim(Trim(rest).substr(1));
        }
        if (name == "font") {
            // A face switch by name; labels only need the default face, so the tag is consumed.
            ++_fontDepth;
            return true;
        }
        if (name == "b") {
            if (!Trim(rest).empty()) return false;
            _bold.push_back(_style.bold);
            _style.bold = true;
            return true;
        }
        if (name == "color") return hasValue && PushColor(FirstWord(value));
        if (name == "size") {
            if (!hasValue) return false;
            auto size = ParseSize(FirstWord(value), _style.size);
            // Refused before anything is pushed, so a bad size leaves both the stack and the style
            // as they were.
            if (!size) return false;
            _sizes.push_back(_style.size);
            _style.size = *size;
            return true;
        }
        return false;
    }

    std::vector<TextRun> Take() { return std::move(_runs); }

private:
    // The value of an attribute, quoted or up to the next blank.
    static std::string_view FirstWord(std::string_view value) {
        // Quotes are kept for Unquote to remove. A quoted value may hold blanks; without its
        // closing quote the whole remainder is returned. Whatever follows the first value is
        // ignored, so "<color=red x>" is plain red.
        if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
            size_t close = value.find(value.front(), 1);
            return close == std::string_view::npos ? value : value.substr(0, close + 1);
        }
        size_t end = value.find_first_of(" \t");
        return end == std::string_view::npos ? value : value.substr(0, end);
    }

    bool PushColor(std::string_view value) {
        auto color = RichText::ParseColor(Unquote(value));
        if (!color) return false;
        // The flag is saved with the colour: closing the outermost colour tag must bring back the
        // base colour as one the label may still tint.
        _colors.push_back({_style.color, _style.ownColor});
        _style.color = *color;
        _style.ownColor = true;
        return true;
    }

    bool Close(const std::string& name) {
        if (name == "color") {
            // Starts as the current pair, so that when the stack is empty Pop leaves it alone and
            // the same values are written back.
            std::pair<Color, bool> outer{_style.color, _style.ownColor};
            Pop(_colors, outer);
            _style.color = outer.first;
            _style.ownColor = outer.second;
            return true;
        }
        if (name == "size") return Pop(_sizes, _style.size);
        if (name == "b") return Pop(_bold, _style.bold);
        if (name == "font") {
            if (_fontDepth > 0) --_fontDepth;
            return true;
        }
        return false;
    }

    // A close with nothing open is still a known tag: it is consumed and changes nothing.
    template <typename T>
    static bool Pop(std::vector<T>& stack, T& value) {
        if (!stack.empty()) {
            value = stack.back();
            stack.pop_back();
        }
        return true;
    }

    Style _style;
    std::vector<std::pair<Color, bool>> _colors;  // the enclosing colour and whether markup set it
    std::vector<float> _sizes;
    std::vector<bool> _bold;
    int _fontDepth = 0;
    std::vector<TextRun> _runs;
};

// Appends `text` with its line breaks folded to '\n'.
void LiteralWithBreaks(Parser& parser, std::string_view text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') continue;
        // "a\r\nb" is passed on as "a" and "\nb", and "a\rb" as "a", "\n" and "b". Literal joins
        // the pieces again because the style does not change between them.
        parser.Literal(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i + 1] == '\n') {
            start = i + 1;  // the '\n' that follows stays
        } else {
            parser.Literal("\n");
            start = i + 1;
        }
    }
    parser.Literal(text.substr(start));
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
    value = Trim(value);
    if (value.empty()) return std::nullopt;
    if (value.front() == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Alpha starts at 255, so the 3 and 6 digit forms, which never write the fourth channel,
        // come out opaque.
        std::array<int, 4> channel{0, 0, 0, 255};
        bool shortForm = hex.size() <= 4;
        size_t count = shortForm ? hex.size() : hex.size() / 2;
        for (size_t i = 0; i < count; ++i) {
            if (shortForm) {
                int d = HexDigit(hex[i]);
                if (d < 0) return std::nullopt;
                // Multiplying by 17 repeats the digit: 'A' is 10, and 10 * 17 = 170 = 0xAA.
                channel[i] = d * 17;
            } else {
                int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
                if (hi < 0 || lo < 0) return std::nullopt;
                channel[i] = hi * 16 + lo;
            }
        }
        return Color(channel[0] / 255.0f, channel[1] / 255.0f, channel[2] / 255.0f, channel[3] / 255.0f);
    }
    std::string name = Lower(value);
    for (const auto& named : kNamedColors) {
        if (named.name == name) return Rgb(named.rgb);
    }
    return std::nullopt;
}

std::vector<TextRun> RichText::Parse(std::string_view text, Color baseColor, float baseSize, bool richText) {
    Parser parser(baseColor, baseSize);
    if (!richText) {
        LiteralWithBreaks(parser, text);
        return parser.Take();
    }
    size_t literalStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        size_t close = text.find('>', i + 1);
        size_t nextOpen = text.find('<', i + 1);
        // In "1 < 2 <b>x</b>" another '<' comes before the first '>', so the first '<' is passed
        // over. literalStart does not move, and the character goes out with the next literal.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            ++i;  // a lone '<' is text
            continue;
        }
        // The text before the tag has to be flushed first, or it would take on the style the tag
        // is about to set.
        LiteralWithBreaks(parser, text.substr(literalStart, i - literalStart));
        if (parser.Tag(text.substr(i + 1, close - i - 1))) {
            i = close + 1;
            literalStart = i;
        } else {
            // Not markup: the '<' is drawn and scanning goes on right after it.
            literalStart = i;
            ++i;
        }
    }
    // Flushes what follows the last tag. When a tag ends the text this piece is empty and adds no
    // run.
    LiteralWithBreaks(parser, text.substr(literalStart));
    return parser.Take();
}

std::string RichText::StripTags(std::string_view text) {
    std::string out;
    for (const auto& run : Parse(text, Color::White(), 1.0f)) out += run.text;
    return out;
}

}  // namespace Engine
