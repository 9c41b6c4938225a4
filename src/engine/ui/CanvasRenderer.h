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
    void Walk(const Node* node, float alpha, ClipRect clip, const CanvasScaler* canvasAbove, DrawList& out);
    // The mesh just built, through `toCanvas` into the canvas, onto the screen.
    void Place(const Affine2& toCanvas, Color tint, float alpha, const Material* material, const ClipRect& clip,
               DrawList& out);

    UIMesh _mesh;                    // reused for every graphic
    std::vector<Vertex> _vertices;  // reused for every graphic
    // The canvas being walked, and what all its graphics share.
    const CanvasScaler* _canvas = nullptr;
    Affine2 _worldToCanvas;
    float _scale = 1;
    Vec2 _origin;
};

}  // namespace Engine
