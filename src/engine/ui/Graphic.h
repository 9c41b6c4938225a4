#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/input/RaycastTarget.h"

namespace Engine {

struct ImageData;
class CanvasScaler;
class Material;

// Geometry of one graphic in its node's local space (the node's rectangle), before the canvas
// renderer places it on the screen.
struct UIVertex {
    Vec2 position;
    Vec2 uv;  // texture coordinates, origin at the top-left of the picture
    Color color;
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::shared_ptr<const ImageData> texture;  // null: plain white
    uint64_t textureVersion = 0;
    // Indices [opaqueFirst, opaqueFirst + opaqueCount) sample only fully opaque texels; drawn in
    // an opaque colour they need no blending.
    uint32_t opaqueFirst = 0, opaqueCount = 0;

    void Clear() {
        vertices.clear();
        indices.clear();
        texture.reset();
        textureVersion = 0;
        opaqueFirst = opaqueCount = 0;
    }
    // Corners in order lower-left, upper-left, upper-right, lower-right.
    void AddQuad(const UIVertex (&corners)[4]);
};

// Something drawn by the canvas renderer: a colour, a material and geometry. Drawn in hierarchy
// order; as a raycast target its rectangle takes touches while its raycast-target flag is set.
class Graphic : public RaycastTarget, public AlphaTarget {
public:
    Graphic() { SetDrawRole(DrawRole::Graphic); }

    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    float GetAlpha() const override { return _color.a; }
    void SetAlpha(float a) override { _color.a = a; }

    // A second colour multiplied in when drawing (a button's pressed and disabled states), so
    // that the authored colour stays what it was.
    Color GetTint() const { return _tint; }
    void SetTint(Color c) { _tint = c; }

    // Null: the default material.
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> m) { _material = std::move(m); }

    // Fills `mesh` with this graphic's geometry in local space; empty for nothing to draw.
    virtual void PopulateMesh(UIMesh& mesh) const = 0;
    // The same, for the canvas renderer, which knows the nearest canvas at or above the node
    // (the one a component look-up up the tree would find) and saves the graphic the search.
    virtual void PopulateMeshUnder(UIMesh& mesh, const CanvasScaler* nearestCanvas) const {
        (void)nearestCanvas;
        PopulateMesh(mesh);
    }

private:
    Color _color = Color::White();
    Color _tint = Color::White();
    std::shared_ptr<Material> _material;
};

}  // namespace Engine
