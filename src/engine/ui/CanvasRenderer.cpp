#include "engine/ui/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/text/TextEngine.h"
#include "engine/input/CanvasScaler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/WorldMeshSource.h"

namespace Engine {
namespace {

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

ClipRect ScreenBounds(const Node* node, const CanvasScaler& canvas) {
    const auto corners = node->GetWorldCorners();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec3& c : corners) {
        const Vec2 p = canvas.WorldToScreen(c.XY());
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const int ix0 = static_cast<int>(std::floor(x0 + 0.5f)), iy0 = static_cast<int>(std::floor(y0 + 0.5f));
    const int ix1 = static_cast<int>(std::floor(x1 + 0.5f)), iy1 = static_cast<int>(std::floor(y1 + 0.5f));
    return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0), true};
}

}  // namespace

void CanvasRenderer::Build(const Scene& scene, DrawList& out) {
    // A label laid out late in the walk may grow the glyph atlas, which moves the glyphs of the
    // labels before it: then walk once more (every layout comes from the cache by now).
    for (int pass = 0; pass < 3; ++pass) {
        const uint64_t generation = TextEngine::Instance().AtlasGeneration();
        out.Clear();
        for (size_t i = 0; i < scene.RootCount(); ++i) {
            const Node* root = scene.GetRoot(i);
            if (!root->ActiveInHierarchy()) continue;
            const CanvasScaler* canvas = root->GetComponent<CanvasScaler>();
            if (!canvas || !canvas->Enabled()) continue;
            Walk(root, *canvas, 1.0f, ClipRect{}, out);
        }
        if (TextEngine::Instance().AtlasGeneration() == generation) return;
    }
}

void CanvasRenderer::Walk(const Node* node, const CanvasScaler& canvas, float alpha, ClipRect clip, DrawList& out) {
    if (!node->ActiveInHierarchy()) return;
    if (const auto* group = node->GetComponent<CanvasGroup>(); group && group->Enabled())
        alpha = group->IgnoreParentGroups() ? group->GetAlpha() : alpha * group->GetAlpha();
    if (alpha <= 0) return;  // nothing below can show
    if (const auto* mask = node->GetComponent<RectMask>(); mask && mask->Enabled())
        clip = clip.Intersect(ScreenBounds(node, canvas));
    if (clip.Empty()) return;

    for (size_t i = 0; i < node->ComponentCount(); ++i) {
        const Component* c = node->GetComponentAt(i);
        if (!c->IsActiveAndEnabled()) continue;
        if (const auto* graphic = dynamic_cast<const Graphic*>(c)) {
            Emit(*graphic, canvas, alpha, clip, out);
        } else if (const auto* source = dynamic_cast<const WorldMeshSource*>(c)) {
            source->BuildWorldMesh(_mesh);
            EmitWorld(canvas, alpha, clip, out);
        }
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) Walk(node->GetChild(i), canvas, alpha, clip, out);
}

void CanvasRenderer::Emit(const Graphic& graphic, const CanvasScaler& canvas, float alpha, const ClipRect& clip,
                          DrawList& out) {
    graphic.PopulateMesh(_mesh);
    if (_mesh.indices.empty()) return;
    // Local to the canvas root's space, then to screen pixels (the root's rectangle fills the screen).
    const Affine2 toCanvas = canvas.GetNode()->WorldToLocal() * graphic.GetNode()->LocalToWorld();
    const Material* material = graphic.GetMaterial() ? graphic.GetMaterial().get() : Material::Default().get();
    Place(toCanvas, graphic.GetTint(), alpha, canvas, material, clip, out);
}

void CanvasRenderer::EmitWorld(const CanvasScaler& canvas, float alpha, const ClipRect& clip, DrawList& out) {
    if (_mesh.indices.empty()) return;
    Place(canvas.GetNode()->WorldToLocal(), Color::White(), alpha, canvas, Material::Default().get(), clip, out);
}

void CanvasRenderer::Place(const Affine2& toCanvas, Color tint, float alpha, const CanvasScaler& canvas,
                           const Material* material, const ClipRect& clip, DrawList& out) {
    const float scale = canvas.ScaleFactor();
    const Vec2 origin = canvas.CanvasToScreen({0, 0});
    _vertices.clear();
    for (const UIVertex& v : _mesh.vertices) {
        const Vec2 p = toCanvas.Apply(v.position) * scale + origin;
        _vertices.push_back({p.x, p.y, v.uv.x, v.uv.y, Byte(v.color.r * tint.r), Byte(v.color.g * tint.g),
                             Byte(v.color.b * tint.b), Byte(v.color.a * tint.a * alpha)});
    }
    DrawState state;
    state.texture = _mesh.texture;
    state.textureVersion = _mesh.textureVersion;
    state.material = material;
    state.clip = clip;
    state.canvasScale = scale;
    state.canvasOrigin = origin;
    out.AddTriangles(state, _vertices.data(), _vertices.size(), _mesh.indices.data(), _mesh.indices.size());
}

}  // namespace Engine
