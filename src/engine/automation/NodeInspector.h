#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace Engine {

class Node;
class Scene;

// Looks at scene nodes the way a script sees them: a JSON picture of a subtree, and where a
// finger has to land to touch a node.
class NodeInspector {
public:
    // The node and its descendants: "name", "active" (active in the hierarchy), "position"
    // (local), "size", and where present the label's "text", the image's "sprite" (null
    // without one) and "fill"; then "children".
    static nlohmann::ordered_json Inspect(const Node& node);

    // The screen point (pixels) at the centre of the node at `path` ("UIRoot/root_node/..."),
    // checked the way a finger would find it: the node exists, is active, lies under a canvas,
    // and the topmost UI element at that point is the node or inside it. False, with the reason
    // in `error`, otherwise.
    static bool TapPoint(const Scene& scene, std::string_view path, Vec2& screen, std::string* error);
};

}  // namespace Engine
