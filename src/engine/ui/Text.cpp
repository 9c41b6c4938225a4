#include "engine/ui/Text.h"

#include <cmath>
#include <map>

#include "engine/core/Node.h"
#include "engine/render/text/TextEngine.h"
#include "engine/input/CanvasScaler.h"

namespace Engine {
namespace {

// The glyph atlas belongs to the text engine; the renderer tracks textures by shared pointer, so
// each atlas gets one non-owning shared pointer that lives as long as the process.
std::shared_ptr<const ImageData> AtlasTexture(const ImageData& atlas) {
    static std::map<const ImageData*, std::shared_ptr<const ImageData>> holders;
    auto& holder = holders[&atlas];
    if (!holder) holder = std::shared_ptr<const ImageData>(&atlas, [](const ImageData*) {});
    return holder;
}

}  // namespace

TextSettings Text::Settings() const { return Settings(GetNode() ? GetNode()->GetComponentInParent<CanvasScaler>() : nullptr); }

TextSettings Text::Settings(const CanvasScaler* canvas) const {
    TextSettings s;
    s.fontSize = _fontSize;
    s.color = Color::White();  // the tint is applied per vertex
    s.alignment = _alignment;
    s.wrap = _wrap;
    s.rectSize = GetNode() ? GetNode()->GetRect().size : Vec2{};
    s.lineSpacing = _lineSpacing;
    s.richText = _rich;
    s.outlineColor = _outline;
    s.outlineWidth = _outlineWidth;
    if (canvas) {
        const Vec2 scale = GetNode()->WorldScale();
        s.pixelScale = PixelScale(canvas->ScaleFactor() * std::max(std::abs(scale.x), std::abs(scale.y)));
    }
    return s;
}

Vec2 Text::PreferredSize() const {
    auto mesh = TextEngine::Instance().Layout(_text, Settings());
    return {mesh->preferredWidth, mesh->preferredHeight};
}

void Text::PopulateMesh(UIMesh& mesh) const {
    PopulateMeshUnder(mesh, GetNode() ? GetNode()->GetComponentInParent<CanvasScaler>() : nullptr);
}

void Text::PopulateMeshUnder(UIMesh& mesh, const CanvasScaler* nearestCanvas) const {
    mesh.Clear();
    if (_text.empty() || !GetNode()) return;
    TextEngine& engine = TextEngine::Instance();
    auto laid = engine.Layout(_text, Settings(nearestCanvas));
    if (laid->Empty()) return;
    mesh.texture = AtlasTexture(engine.Atlas());
    mesh.textureVersion = (engine.AtlasGeneration() << 32) ^ engine.AtlasVersion();
    // Text quads sit around the rectangle's centre; the node's rectangle may have another pivot.
    const Rect r = GetNode()->GetRect();
    const Vec2 centre = r.Center();
    const Color tint = GetColor();
    for (const TextQuad& q : laid->quads) {
        const Rect g{q.rect.position + centre, q.rect.size};
        // A colour written in the markup (or the outline's) shows as it is, at the label's alpha.
        const Color c = q.ownColor ? Color{q.color.r, q.color.g, q.color.b, q.color.a * tint.a}
                                   : Color{q.color.r * tint.r, q.color.g * tint.g, q.color.b * tint.b, q.color.a * tint.a};
        mesh.AddQuad({UIVertex{{g.position.x, g.position.y}, {q.uvMin.x, q.uvMax.y}, c},
                      UIVertex{{g.position.x, g.position.y + g.size.y}, {q.uvMin.x, q.uvMin.y}, c},
                      UIVertex{{g.position.x + g.size.x, g.position.y + g.size.y}, {q.uvMax.x, q.uvMin.y}, c},
                      UIVertex{{g.position.x + g.size.x, g.position.y}, {q.uvMax.x, q.uvMax.y}, c}});
    }
}

}  // namespace Engine
