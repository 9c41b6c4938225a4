/*
 * Appends a quad's four corners and two triangles, its indices offset by the vertices already in
 * the mesh.
 */
#include "engine/ui/Graphic.h"

namespace Engine {

void UIMesh::AddQuad(const UIVertex (&corners)[4]) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), corners, corners + 4);
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices.insert(indices.end(), quad, quad + 6);
}

}  // namespace Engine
