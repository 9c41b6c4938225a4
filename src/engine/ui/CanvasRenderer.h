#pragma once

#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Scene;
class Node;
class CanvasScaler;

// Turns the UI trees of a scene into the frame's draw list: every active canvas, its graphics in
// hierarchy order (a node before its children), faded by canvas groups and clipped by rect masks.
// Reads the scene, never changes it.
class CanvasRenderer {
public:
    void Build(const Scene& scene, DrawList& out);

private:
    void Walk(const Node* node, const CanvasScaler& canvas, float alpha, ClipRect clip, DrawList& out);
    void Emit(const Graphic& graphic, const CanvasScaler& canvas, float alpha, const ClipRect& clip, DrawList& out);
    // Geometry already in world space (particles and trails).
    void EmitWorld(const CanvasScaler& canvas, float alpha, const ClipRect& clip, DrawList& out);
    void Place(const Affine2& toCanvas, Color tint, float alpha, const CanvasScaler& canvas, const Material* material,
               const ClipRect& clip, DrawList& out);

    UIMesh _mesh;                    // reused for every graphic
    std::vector<Vertex> _vertices;  // reused for every graphic
};

}  // namespace Engine
