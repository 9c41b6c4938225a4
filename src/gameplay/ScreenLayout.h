#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {
class Node;
}

namespace Game {

// A screen shape's own placement of a window's parts, authored as JSON data next to the window's
// template: the template holds the phone layout and a layout file moves, resizes or turns the
// nodes that sit elsewhere on another shape.
//
//   {"nodes": [{"path": "top/withdrawal", "anchoredPosition": [-200, -58]}, ...]}
//
// A node's entry takes the rectangle keys of a template ("anchorMin", "anchorMax", "pivot",
// "anchoredPosition", "sizeDelta", "rotation", "scale"). A path below the root that names no node,
// an unknown key or a value of the wrong type is reported and that entry is left out; the others
// still apply.
struct ScreenLayout {
    // Applies `layout` below `root`; answers one line for every fault ("nodes/3: ...").
    static std::vector<std::string> Apply(Engine::Node* root, const nlohmann::ordered_json& layout);
    // The same faults without a copy of the window: `exists` answers whether a path names a node.
    static std::vector<std::string> Check(const nlohmann::ordered_json& layout,
                                          const std::function<bool(const std::string&)>& exists);
};

}  // namespace Game
