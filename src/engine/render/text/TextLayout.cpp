/*
 * Lays a label out in raster pixels and converts to local units only at the end. A build measures
 * all characters into two parallel arrays, breaks them into lines, measures the lines, places and
 * rasterizes the glyphs, then divides by the pixel scale and works out atlas coordinates. Placing
 * may run twice, with the atlas cleared in between. The warm-up listing repeats the same scale,
 * size and outline arithmetic without measuring or placing, so the two must change together.
 */
#include "engine/render/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/text/LineBreaker.h"
#include "engine/render/text/RichText.h"

namespace Engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A character with the style of its run, measured in raster pixels.
struct StyledGlyph {
    char32_t codepoint = 0;
    int pixelSize = 0;
    bool bold = false;
    Color color;
    bool ownColor = false;
};

// A quad whose atlas place is still in pixels: the atlas may grow while a layout rasterizes,
// so atlas coordinates are worked out once every glyph is in.
struct PendingQuad {
    Rect rect;
    AtlasRegion region;
    Color color;
    bool ownColor = false;
};

// Relies on TextAnchor listing three columns per row: MiddleRight is 5, so 5 % 3 gives column 2
// (right) and 5 / 3 gives row 1 (middle).
int HorizontalIndex(TextAnchor a) { return static_cast<int>(a) % 3; }
int VerticalIndex(TextAnchor a) { return static_cast<int>(a) / 3; }

float Snap(float value, float scale) { return std::round(value * scale) / scale; }

// A zero, negative or NaN pixel scale counts as 1, so the later divisions by the scale never meet
// zero.
float ScaleOf(const TextSettings& settings) { return settings.pixelScale > 0 ? settings.pixelScale : 1.0f; }

// The raster size of a run of `size` units.
int PixelSize(float size, float scale) {
    if (!(size * scale >= 1)) return 1;  // also NaN
    return std::clamp(static_cast<int>(std::lround(size * scale)), 1, FontCache::kMaxPixelSize);
}

// The outline's width in raster pixels; 0 without an outline.
int OutlinePixels(const TextSettings& settings, float scale) {
    if (!settings.outlineColor) return 0;
    // The lower bound keeps a thin outline present: 1 unit at scale 0.3 rounds to 0 pixels and is
    // raised to 1. A result of 0 thus means no outline colour, which Faces relies on.
    return std::clamp(static_cast<int>(std::lround(settings.outlineWidth * scale)), 1, FontCache::kMaxOutline);
}

struct LineMeasure {
    float ascent = 0;
    float advance = 0;  // distance from this line's top to the next line's top
};

// Good for one Run, because Collect appends to the glyph arrays without clearing them. The
// settings and the font cache are held by reference and must outlive it.
class Builder {
public:
    Builder(const TextSettings& settings, FontCache& fonts)
        : _settings(settings), _fonts(fonts), _scale(ScaleOf(settings)) {}

    TextMesh Run(std::string_view text) {
        Collect(text);
        TextMesh mesh;
        // The glyphs are measured in raster pixels, so the rectangle's width is scaled to match:
        // 300 units at scale 2 break at 600 pixels.
        auto lines = LineBreaker::Break(_breakGlyphs, _settings.wrap ? _settings.rectSize.x * _scale : 0);
        mesh.lineCount = static_cast<int>(lines.size());
        mesh.preferredWidth = PreferredWidth(lines) / _scale;
        std::vector<LineMeasure> measures = Measure(lines);
        float total = 0;
        for (const auto& m : measures) total += m.advance;
        mesh.preferredHeight = total / _scale;

        for (int attempt = 0; attempt < 2; ++attempt) {
            if (Emit(lines, measures, total)) break;
            if (attempt == 0) {
                // Full at its largest: start the atlas over with only what this label needs.
                _fonts.Atlas().Clear();
            } else {
                Log::Warning("Text: the glyph atlas cannot hold one label's glyphs; some are not drawn");
            }
        }
        Finish(mesh);
        return mesh;
    }

private:
    // Fills _glyphs and _breakGlyphs in step, one entry each per kept character, newlines
    // included, so that a TextLine's index range addresses both.
    void Collect(std::string_view text) {
        int basePixels = PixelSize(_settings.fontSize);
        for (const auto& run : RichText::Parse(text, _settings.color, _settings.fontSize, _settings.richText)) {
            int pixelSize = PixelSize(run.size);
            for (char32_t c : DecodeUtf8(run.text)) {
                if (c < 0x20 && c != U'\n' && c != U'\t') continue;  // other control characters draw nothing
                StyledGlyph glyph{c, pixelSize, run.bold, run.color, run.ownColor};
                BreakGlyph measure{c, 0, 0};
                if (c == U'\t') {
                    measure.advance = static_cast<float>(_fonts.Advance(U' ', pixelSize, run.bold) * 4);
                } else if (c != U'\n') {
                    measure.advance = static_cast<float>(_fonts.Advance(c, pixelSize, run.bold));
                    if (!_glyphs.empty()) {
                        const StyledGlyph& previous = _glyphs.back();
                        // Kerning is asked for only within one size and weight; across a change of
                        // either, or after a newline, it stays 0.
                        if (previous.pixelSize == pixelSize && previous.bold == run.bold && previous.codepoint != U'\n') {
                            measure.kerning = static_cast<float>(_fonts.Kerning(previous.codepoint, c, pixelSize, run.bold));
                        }
                    }
                }
                _glyphs.push_back(glyph);
                _breakGlyphs.push_back(measure);
            }
        }
        _basePixels = basePixels;
    }

    int PixelSize(float size) const { return Engine::PixelSize(size, _scale); }

    float PreferredWidth(const std::vector<TextLine>& wrapped) {
        // Without a wrap the lines are the hard lines; measure those, not the wrapped ones.
        auto lines = _settings.wrap && _settings.rectSize.x > 0 ? LineBreaker::Break(_breakGlyphs, 0) : wrapped;
        float width = 0;
        for (const auto& line : lines) width = std::max(width, line.width);
        return width;
    }

    std::vector<LineMeasure> Measure(const std::vector<TextLine>& lines) {
        std::vector<LineMeasure> measures;
        measures.reserve(lines.size());
        for (const auto& line : lines) {
            float ascent = 0, skip = 0;
            auto take = [&](int pixelSize, bool bold) {
                const FaceMetrics& m = _fonts.Metrics(pixelSize, bold);
                ascent = std::max(ascent, static_cast<float>(m.ascent));
                skip = std::max(skip, static_cast<float>(m.lineSkip));
            };
            for (size_t i = line.begin; i < line.end; ++i) take(_glyphs[i].pixelSize, _glyphs[i].bold);
            if (line.begin == line.end) {
                // An empty line is as tall as the size in force where it is.
                size_t at = std::min(line.begin, _glyphs.size() - 1);
                // After a trailing newline line.begin is one past the last glyph, and the bound
                // above brings it back to that newline. With no glyphs at all the index is not
                // used.
                take(_glyphs.empty() ? _basePixels : _glyphs[at].pixelSize, false);
            }
            measures.push_back({ascent, skip * _settings.lineSpacing});
        }
        return measures;
    }

    // Places every glyph; false when the atlas ran out of room.
    bool Emit(const std::vector<TextLine>& lines, const std::vector<LineMeasure>& measures, float total) {
        // A second attempt must forget the first one's quads: their regions refer to the atlas
        // before it was cleared.
        _outline.clear();
        _fill.clear();
        const float width = _settings.rectSize.x * _scale;
        const float height = _settings.rectSize.y * _scale;
        float top = 0;
        // y runs up from the rectangle's centre. With height 100 and total 60 the first line's top
        // is at 50 (upper), 30 (middle) or 10 (lower), the last ending the block at -50.
        switch (VerticalIndex(_settings.alignment)) {
            case 0: top = height / 2; break;
            case 1: top = total / 2; break;
            default: top = -height / 2 + total; break;
        }
        const bool outlined = _settings.outlineColor.has_value();
        const int outline = OutlinePixels(_settings, _scale);
        // Gathered with &= below, which does not short-circuit: after one glyph fails the rest are
        // still tried.
        bool complete = true;
        for (size_t l = 0; l < lines.size(); ++l) {
            const TextLine& line = lines[l];
            float x = 0;
            switch (HorizontalIndex(_settings.alignment)) {
                case 0: x = -width / 2; break;
                case 1: x = -line.width / 2; break;
                default: x = width / 2 - line.width; break;
            }
            x = Snap(x, 1);
            // The baseline is rounded but top is not, so fractions of a pixel do not add up from
            // line to line.
            float baseline = Snap(top - measures[l].ascent, 1);
            float pen = 0;
            for (size_t i = line.begin; i < line.end; ++i) {
                const StyledGlyph& g = _glyphs[i];
                // The first glyph's kerning refers to a glyph on the line before, so it is
                // skipped.
                if (i > line.begin) pen += _breakGlyphs[i].kerning;
                if (!LineBreaker::IsBlank(g.codepoint)) {
                    // The outline has a colour of its own, as a markup colour is.
                    if (outlined) complete &= Place(_outline, g, outline, x + pen, baseline, OutlineColor(g.color), true);
                    complete &= Place(_fill, g, 0, x + pen, baseline, g.color, g.ownColor);
                }
                pen += _breakGlyphs[i].advance;
            }
            top -= measures[l].advance;
        }
        return complete;
    }

    // Needs an outline colour to be set, as it dereferences the optional. The glyph's alpha
    // carries over: a run at alpha 0.5 turns an outline of 0.8 into 0.4.
    Color OutlineColor(Color glyph) const {
        Color c = *_settings.outlineColor;
        c.a *= glyph.a;
        return c;
    }

    // Appends one glyph's quad in raster pixels. False means no bitmap was to be had, which Run
    // answers by clearing the atlas; a bitmap without width is a success that draws nothing.
    bool Place(std::vector<PendingQuad>& out, const StyledGlyph& g, int outline, float penX, float baseline, Color color,
               bool ownColor) {
        const GlyphBitmap* bitmap = _fonts.Raster(g.codepoint, g.pixelSize, g.bold, outline);
        if (!bitmap) return false;
        if (bitmap->region.width == 0) return true;
        PendingQuad quad;
        // A rect is placed by its lower edge, while top is the bitmap's upper edge above the
        // baseline: top 20 and height 26 put the lower edge 6 below the baseline.
        quad.rect.position = {penX + static_cast<float>(bitmap->left),
                              baseline + static_cast<float>(bitmap->top - bitmap->region.height)};
        quad.rect.size = {static_cast<float>(bitmap->region.width), static_cast<float>(bitmap->region.height)};
        quad.region = bitmap->region;
        quad.color = color;
        quad.ownColor = ownColor;
        out.push_back(quad);
        return true;
    }

    // Runs after the last rasterizing, because the atlas size is the divisor: a region at x 128 is
    // u 0.25 in an atlas 512 wide but 0.125 in one grown to 1024.
    void Finish(TextMesh& mesh) {
        const GlyphAtlas& atlas = _fonts.Atlas();
        const float aw = static_cast<float>(atlas.Image().width), ah = static_cast<float>(atlas.Image().height);
        mesh.quads.reserve(_outline.size() + _fill.size());
        auto add = [&](const PendingQuad& q) {
            TextQuad quad;
            quad.rect.position = q.rect.position / _scale;
            quad.rect.size = q.rect.size / _scale;
            quad.uvMin = {static_cast<float>(q.region.x) / aw, static_cast<float>(q.region.y) / ah};
            quad.uvMax = {static_cast<float>(q.region.x + q.region.width) / aw,
                          static_cast<float>(q.region.y + q.region.height) / ah};
            quad.color = q.color;
            quad.ownColor = q.ownColor;
            mesh.quads.push_back(quad);
        };
        for (const auto& q : _outline) add(q);
        for (const auto& q : _fill) add(q);
        mesh.outlineQuadCount = _outline.size();
        mesh.atlasGeneration = atlas.Generation();
    }

    const TextSettings& _settings;
    FontCache& _fonts;
    float _scale;
    int _basePixels = 1;
    std::vector<StyledGlyph> _glyphs;
    std::vector<BreakGlyph> _breakGlyphs;
    std::vector<PendingQuad> _outline, _fill;
};

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length; 0 marks a byte that cannot start a sequence.
        // For E5 86 8D the length is 3, the lead leaves 5, and appending six bits twice gives
        // 0x146, then 0x518D.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not characters.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // For example, C0 80 decodes to 0 from two bytes, below the minimum of 0x80, and is
        // refused.
        if (valid && (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
        out.push_back(valid ? c : kReplacement);
        // After a bad sequence only one byte is skipped, so a character right behind it is kept:
        // E4 BD 41 gives two replacements and then A.
        i += valid ? static_cast<size_t>(length) : 1;
    }
    return out;
}

TextMesh TextLayout::Build(std::string_view text, const TextSettings& settings, FontCache& fonts) {
    return Builder(settings, fonts).Run(text);
}

// Entries already in the list, perhaps from other labels, are reused and extended, so one list can
// serve many texts.
void TextLayout::Faces(std::string_view text, const TextSettings& settings, std::vector<GlyphWarmup::Face>& faces) {
    const float scale = ScaleOf(settings);
    const int outline = OutlinePixels(settings, scale);
    // The returned reference holds only until the next call, since emplace_back may move the
    // entries; each use below is done with it by then.
    auto face = [&faces](int size, bool bold, int width) -> GlyphWarmup::Face& {
        for (auto& f : faces)
            if (f.pixelSize == size && f.bold == bold && f.outline == width) return f;
        return faces.emplace_back(GlyphWarmup::Face{size, bold, width, {}});
    };
    auto add = [](GlyphWarmup::Face& f, char32_t c) {
        if (f.characters.find(c) == std::u32string::npos) f.characters.push_back(c);
    };
    for (const auto& run : RichText::Parse(text, settings.color, settings.fontSize, settings.richText)) {
        const int size = PixelSize(run.size, scale);
        for (char32_t c : DecodeUtf8(run.text)) {
            // Measured on the plain face; drawn (unless blank) on it and, outlined, on the outline's.
            if (c < 0x20 || LineBreaker::IsBlank(c)) {
                // A blank is listed without a character: its advance still comes from this face,
                // but nothing is rasterized.
                face(size, run.bold, 0);
                continue;
            }
            add(face(size, run.bold, 0), c);
            if (outline > 0) add(face(size, run.bold, outline), c);
        }
    }
}

}  // namespace Engine
