/*
 * Appends graphics to shared vertex and index arrays, grouping the indices into commands by draw
 * state. An Add call returns early on an empty clip, then notes where its indices start, before
 * any are appended, and rebases them onto its copied vertices. Commands and draws divide the same
 * indices separately: a command may span several draws, and a draw up to three commands.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace Engine {

// A disabled clip yields the other one. Disjoint clips stay enabled with zero size, so the Add
// calls drop the draw: x 0, w 10 against x 20, w 5 gives x 20, w 0.
ClipRect ClipRect::Intersect(const ClipRect& o) const {
    if (!enabled) return o;
    if (!o.enabled) return *this;
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0), true};
}

void DrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _commands.clear();
    _drawStarts.clear();
}

DrawCommand& DrawList::CommandFor(const DrawState& state) {
    // Only the last command can grow; reusing an earlier equal one would break draw order.
    if (_commands.empty() || !(_commands.back().state == state))
        _commands.push_back({state, static_cast<uint32_t>(_indices.size()), 0});
    return _commands.back();
}

void DrawList::AddQuad(const DrawState& state, const Vertex (&corners)[4]) {
    if (state.clip.Empty()) return;
    _drawStarts.push_back(static_cast<uint32_t>(_indices.size()));
    DrawCommand& cmd = CommandFor(state);
    const auto base = static_cast<uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), corners, corners + 4);
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    _indices.insert(_indices.end(), quad, quad + 6);
    cmd.indexCount += 6;
}

void DrawList::AddTriangles(const DrawState& state, const Vertex* vertices, size_t vertexCount,
                            const uint32_t* indices, size_t indexCount) {
    if (state.clip.Empty() || indexCount == 0) return;
    _drawStarts.push_back(static_cast<uint32_t>(_indices.size()));
    DrawCommand& cmd = CommandFor(state);
    const auto base = static_cast<uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    for (size_t i = 0; i < indexCount; ++i) _indices.push_back(base + indices[i]);
    cmd.indexCount += static_cast<uint32_t>(indexCount);
}

void DrawList::AddTriangles(const DrawState& state, const DrawState& opaqueState, const Vertex* vertices,
                            size_t vertexCount, const uint32_t* indices, size_t indexCount, size_t opaqueFirst,
                            size_t opaqueCount) {
    if (state.clip.Empty() || indexCount == 0) return;
    // Clamped to the indices given: of 12, first 6 and count 100 become 6 and 6, leaving the last
    // run empty.
    opaqueFirst = std::min(opaqueFirst, indexCount);
    opaqueCount = std::min(opaqueCount, indexCount - opaqueFirst);
    _drawStarts.push_back(static_cast<uint32_t>(_indices.size()));
    const auto base = static_cast<uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    auto run = [&](const DrawState& s, size_t from, size_t to) {
        // An empty run must not open a command, which would split a batch for nothing.
        if (to <= from) return;
        DrawCommand& cmd = CommandFor(s);
        for (size_t i = from; i < to; ++i) _indices.push_back(base + indices[i]);
        cmd.indexCount += static_cast<uint32_t>(to - from);
    };
    run(state, 0, opaqueFirst);
    run(opaqueState, opaqueFirst, opaqueFirst + opaqueCount);
    run(state, opaqueFirst + opaqueCount, indexCount);
}

}  // namespace Engine
