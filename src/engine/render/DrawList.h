#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct ImageData;
class Material;

// One vertex in screen pixels (origin at the lower-left corner, y up), texture coordinates
// (origin at the top-left of the picture) and a colour.
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// A scissor rectangle in screen pixels; `enabled` false draws everywhere.
struct ClipRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool enabled = false;
    bool operator==(const ClipRect&) const = default;
    bool Empty() const { return enabled && (w <= 0 || h <= 0); }
    ClipRect Intersect(const ClipRect& o) const;
};

// What a run of triangles is drawn with. The texture is the picture itself (null: plain white);
// its version changes when its pixels do (the glyph atlas grows), so the renderer re-uploads.
struct DrawState {
    std::shared_ptr<const ImageData> texture;
    uint64_t textureVersion = 0;
    const Material* material = nullptr;
    ClipRect clip;
    // How canvas units map to screen pixels, for shaders that work in canvas units.
    float canvasScale = 1;
    Vec2 canvasOrigin;  // the screen pixel of the canvas origin
    // Every fragment comes out fully opaque (opaque texels in an opaque colour, a shader that
    // keeps alpha): drawn without blending, which gives the same pixels for less work.
    bool opaque = false;
    bool operator==(const DrawState&) const = default;
};

struct DrawCommand {
    DrawState state;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// The frame's geometry in draw order. Consecutive triangles with the same state share one draw
// command, so a batch breaks only where the texture, material, clip or canvas changes.
class DrawList {
public:
    void Clear();
    // Four corners in order: lower-left, upper-left, upper-right, lower-right.
    void AddQuad(const DrawState& state, const Vertex (&corners)[4]);
    // Triangles indexing into `vertices`.
    void AddTriangles(const DrawState& state, const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                      size_t indexCount);
    // The same, the indices [opaqueFirst, opaqueFirst + opaqueCount) drawn with `opaqueState`:
    // one run of the geometry in another batch, its vertices stored once.
    void AddTriangles(const DrawState& state, const DrawState& opaqueState, const Vertex* vertices, size_t vertexCount,
                      const uint32_t* indices, size_t indexCount, size_t opaqueFirst, size_t opaqueCount);

    const std::vector<Vertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    const std::vector<DrawCommand>& Commands() const { return _commands; }
    size_t QuadCount() const { return _indices.size() / 6; }
    // Each Add call is one draw (one graphic); draw k is the indices [DrawStart(k), DrawEnd(k)).
    size_t DrawCount() const { return _drawStarts.size(); }
    uint32_t DrawStart(size_t k) const { return _drawStarts[k]; }
    uint32_t DrawEnd(size_t k) const {
        return k + 1 < _drawStarts.size() ? _drawStarts[k + 1] : static_cast<uint32_t>(_indices.size());
    }

private:
    DrawCommand& CommandFor(const DrawState& state);
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<DrawCommand> _commands;
    std::vector<uint32_t> _drawStarts;
};

}  // namespace Engine
