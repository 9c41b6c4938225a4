/*
 * Counts the draw calls and triangles of a draw list without drawing; empty commands are left out.
 */
#include "engine/render/Renderer.h"

namespace Engine {

void NullRenderer::Render(const DrawList& list, int, int, Color) {
    _stats = {};
    for (const auto& cmd : list.Commands()) {
        if (cmd.indexCount == 0) continue;
        ++_stats.drawCalls;
        _stats.triangles += static_cast<int>(cmd.indexCount / 3);
    }
}

}  // namespace Engine
