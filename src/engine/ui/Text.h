#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/render/text/TextSettings.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// A label: rich text laid out in the node's rectangle by the text engine and drawn from its glyph
// atlas. The colour tints the glyphs of the plain text; a run coloured by markup and the outline
// show their own colours, at the label's alpha.
class Text final : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size > 0 ? size : 1; }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    bool Wrap() const { return _wrap; }
    void SetWrap(bool on) { _wrap = on; }
    bool RichText() const { return _rich; }
    void SetRichText(bool on) { _rich = on; }
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s) { _lineSpacing = s; }
    const std::optional<Color>& Outline() const { return _outline; }
    void SetOutline(std::optional<Color> colour, float width = 2) {
        _outline = colour;
        _outlineWidth = width;
    }

    // The size the text asks for in its current rectangle's width.
    Vec2 PreferredSize() const;

    // Screen pixels per unit a label rasterizes at, for `exact` pixels per unit (its canvas's
    // scale times its own): in steps of a quarter, so that a label scaling in (a popup opening)
    // is not rasterized anew at every frame's size.
    static float PixelScale(float exact) { return std::max(0.25f, std::ceil(exact * 4.0f) / 4.0f); }

    void PopulateMesh(UIMesh& mesh) const override;
    void PopulateMeshUnder(UIMesh& mesh, const CanvasScaler* nearestCanvas) const override;

    // A label's size, markup and outline width when its template does not say; the template
    // reader and the start-up glyph warm-up (TemplateTexts) both go by these.
    static constexpr float kDefaultFontSize = 40;
    static constexpr bool kDefaultRichText = true;
    static constexpr float kDefaultOutlineWidth = 2;

private:
    TextSettings Settings() const;
    TextSettings Settings(const CanvasScaler* nearestCanvas) const;

    std::string _text;
    float _fontSize = kDefaultFontSize;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrap = true;
    bool _rich = kDefaultRichText;
    float _lineSpacing = 1;
    std::optional<Color> _outline;
    float _outlineWidth = kDefaultOutlineWidth;
};

}  // namespace Engine
