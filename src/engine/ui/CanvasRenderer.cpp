#include "engine/ui/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/text/TextEngine.h"
#include "engine/input/CanvasScaler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ColorBytes.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/WorldMeshSource.h"

namespace Engine {
namespace {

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
            // What every graphic of this canvas shares: world to the canvas root's space, then
            // canvas units to screen pixels (the root's rectangle fills the screen).
            _canvas = canvas;
            _worldToCanvas = canvas->GetNode()->WorldToLocal();
            _scale = canvas->ScaleFactor();
            _origin = canvas->CanvasToScreen({0, 0});
            Walk(root, 1.0f, ClipRect{}, canvas, out);
        }
        _canvas = nullptr;
        if (TextEngine::Instance().AtlasGeneration() == generation) return;
    }
}

void CanvasRenderer::Walk(const Node* node, float alpha, ClipRect clip, const CanvasScaler* canvasAbove, DrawList& out) {
    if (!node->ActiveInHierarchy()) return;
    // The node's group and mask are its first of each kind that is not being destroyed, as a
    // component look-up finds them; whether anything here draws is noted on the way.
    const CanvasGroup* group = nullptr;
    const RectMask* mask = nullptr;
    const CanvasScaler* canvasHere = nullptr;
    bool draws = false;
    const size_t count = node->ComponentCount();
    for (size_t i = 0; i < count; ++i) {
        const Component* c = node->GetComponentAt(i);
        switch (c->GetDrawRole()) {
            case Component::DrawRole::None: break;
            case Component::DrawRole::Graphic:
            case Component::DrawRole::WorldMesh: draws = draws || c->IsActiveAndEnabled(); break;
            case Component::DrawRole::Group:
                if (!group && !c->IsDestroying()) group = static_cast<const CanvasGroup*>(c);
                break;
            case Component::DrawRole::Mask:
                if (!mask && !c->IsDestroying()) mask = static_cast<const RectMask*>(c);
                break;
            case Component::DrawRole::Canvas:
                if (!canvasHere && !c->IsDestroying()) canvasHere = static_cast<const CanvasScaler*>(c);
                break;
        }
    }
    // The canvas a label sizes its glyphs by: the nearest at or above the node.
    const CanvasScaler* nearestCanvas = canvasHere ? canvasHere : canvasAbove;
    if (group && group->Enabled()) alpha = group->IgnoreParentGroups() ? group->GetAlpha() : alpha * group->GetAlpha();
    if (alpha <= 0) return;  // nothing below can show
    if (mask && mask->Enabled()) clip = clip.Intersect(ScreenBounds(node, *_canvas));
    if (clip.Empty()) return;

    if (draws) {
        // One placement for every graphic of the node: its kept world transform into the canvas.
        const Affine2 toCanvas = _worldToCanvas * node->LocalToWorld();
        for (size_t i = 0; i < count; ++i) {
            const Component* c = node->GetComponentAt(i);
            if (!c->IsActiveAndEnabled()) continue;
            if (c->GetDrawRole() == Component::DrawRole::Graphic) {
                const auto& graphic = static_cast<const Graphic&>(*c);
                _mesh.opaqueFirst = _mesh.opaqueCount = 0;  // only a graphic that knows says so
                graphic.PopulateMeshUnder(_mesh, nearestCanvas);
                if (_mesh.indices.empty()) continue;
                const Material* material =
                    graphic.GetMaterial() ? graphic.GetMaterial().get() : Material::Default().get();
                Place(toCanvas, graphic.GetTint(), alpha, material, clip, out);
            } else if (c->GetDrawRole() == Component::DrawRole::WorldMesh) {
                // Geometry already in world space (particles and trails): untinted, default material.
                static_cast<const WorldMeshSource&>(*c).BuildWorldMesh(_mesh);
                _mesh.opaqueFirst = _mesh.opaqueCount = 0;
                if (_mesh.indices.empty()) continue;
                Place(_worldToCanvas, Color::White(), alpha, Material::Default().get(), clip, out);
            }
        }
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) Walk(node->GetChild(i), alpha, clip, nearestCanvas, out);
}

// Screen pixels an opaque run must cover to be drawn as a batch of its own without blending. In
// Mesa's software GL a pixel drawn without blending costs about 1.2 ns less and a batch that
// switches blending about 30 us more (bench_fill), so a smaller run would cost more than it saves,
// unless it covers what was drawn before it, which the driver then drops.
constexpr float kOpaqueRunMinArea = 160 * 160;

void CanvasRenderer::Place(const Affine2& toCanvas, Color tint, float alpha, const Material* material,
                           const ClipRect& clip, DrawList& out) {
    const float scale = _scale;
    const Vec2 origin = _origin;
    const float r = tint.r, g = tint.g, b = tint.b, a = tint.a;
    _vertices.resize(_mesh.vertices.size());
    Vertex* to = _vertices.data();
    // The vertices of a graphic mostly share one colour: its bytes are worked out once for a run.
    Color last{};
    uint8_t bytes[4] = {};
    bool have = false;
    for (const UIVertex& v : _mesh.vertices) {
        const Vec2 p = toCanvas.Apply(v.position) * scale + origin;
        if (!have || std::memcmp(&v.color, &last, sizeof(Color)) != 0) {
            last = v.color;
            have = true;
            bytes[0] = ColorByte(v.color.r * r);
            bytes[1] = ColorByte(v.color.g * g);
            bytes[2] = ColorByte(v.color.b * b);
            bytes[3] = ColorByte(v.color.a * a * alpha);
        }
        *to++ = {p.x, p.y, v.uv.x, v.uv.y, bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    DrawState state;
    state.texture = std::move(_mesh.texture);  // the mesh is filled anew for the next graphic
    state.textureVersion = _mesh.textureVersion;
    state.material = material;
    state.clip = clip;
    state.canvasScale = scale;
    state.canvasOrigin = origin;
    // The run of opaque texels needs no blending where every vertex colour is opaque too and the
    // shader keeps the alpha (the circle cut-out does not). A run of its own breaks the batch, so
    // only one that covers enough screen to pay for a draw call gets it.
    const size_t first = std::min<size_t>(_mesh.opaqueFirst, _mesh.indices.size());
    const size_t end = std::min<size_t>(first + _mesh.opaqueCount, _mesh.indices.size());
    bool opaque = end > first && material->Shader() != ShaderKind::Circle;
    float area = 0;
    for (size_t i = first; opaque && i + 2 < end; i += 3) {
        const uint32_t a = _mesh.indices[i], b = _mesh.indices[i + 1], c = _mesh.indices[i + 2];
        if (a >= _vertices.size() || b >= _vertices.size() || c >= _vertices.size()) {
            opaque = false;
            break;
        }
        const Vertex &va = _vertices[a], &vb = _vertices[b], &vc = _vertices[c];
        opaque = va.a == 255 && vb.a == 255 && vc.a == 255;
        area += std::abs((vb.x - va.x) * (vc.y - va.y) - (vc.x - va.x) * (vb.y - va.y)) * 0.5f;
    }
    if (!opaque || !(area >= kOpaqueRunMinArea)) {
        out.AddTriangles(state, _vertices.data(), _vertices.size(), _mesh.indices.data(), _mesh.indices.size());
        return;
    }
    DrawState opaqueState = state;
    opaqueState.opaque = true;
    out.AddTriangles(state, opaqueState, _vertices.data(), _vertices.size(), _mesh.indices.data(), _mesh.indices.size(),
                     first, end - first);
}

}  // namespace Engine
