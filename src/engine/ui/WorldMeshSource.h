#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// A component that draws geometry already in world space (particles, trails). The canvas draws it
// in hierarchy order with the graphics, untinted and with the default material, faded and clipped
// like them; it knows nothing else of the component.
class WorldMeshSource : public Component {
public:
    WorldMeshSource() { SetDrawRole(DrawRole::WorldMesh); }
    // Fills `mesh` (cleared first) with this frame's geometry in world coordinates.
    virtual void BuildWorldMesh(UIMesh& mesh) const = 0;
};

}  // namespace Engine
