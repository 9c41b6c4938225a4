/*
 * Checks a JSON list of node placements and applies it. Walk is the shared loop: ReadEntry turns
 * each entry into a path and a list of changes, a callback receives both, and each bad entry adds
 * one line to the result. The callback of Apply finds the node and sets the values, while that of
 * Check only asks whether the path exists, so both judge an entry by the same rules.
 */
#include "gameplay/ScreenLayout.h"

#include <cmath>
#include <functional>
#include <optional>

#include "engine/core/Node.h"

namespace Game {
namespace {

using Json = nlohmann::ordered_json;

// The finite test comes after the conversion to float: 1e39 fits a double but becomes infinite as
// a float, and is refused.
std::optional<float> Number(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const float f = v.get<float>();
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

// [x, y], or [x, y, z] where `three` allows it.
std::optional<Engine::Vec3> Vector(const Json& v, bool three) {
    if (!v.is_array() || v.size() < 2 || v.size() > (three ? 3u : 2u)) return std::nullopt;
    // z starts at 1, so a scale of [2, 3] becomes (2, 3, 1) and leaves the depth unscaled.
    Engine::Vec3 out{0, 0, 1};
    float* parts[3] = {&out.x, &out.y, &out.z};
    for (size_t i = 0; i < v.size(); ++i) {
        auto n = Number(v[i]);
        if (!n) return std::nullopt;
        *parts[i] = *n;
    }
    return out;
}

// One property to set. A rotation uses only x, scale uses all three parts, and the other keys use
// x and y.
struct Change {
    std::string key;
    Engine::Vec3 value;
};

// Reads an entry whole, so that a bad entry changes nothing: its path and changes, or the fault.
std::optional<std::string> ReadEntry(const Json& entry, std::string& path, std::vector<Change>& changes) {
    if (!entry.is_object()) return "not an object";
    auto p = entry.find("path");
    if (p == entry.end() || !p->is_string()) return "\"path\" is missing or not text";
    path = p->get<std::string>();
    if (path.empty()) return "no node at \"\"";
    for (const auto& [key, value] : entry.items()) {
        if (key == "path") continue;
        std::optional<Engine::Vec3> v;
        if (key == "rotation") {
            if (auto n = Number(value)) v = Engine::Vec3{*n, 0, 0};
        } else if (key == "scale") {
            v = Vector(value, true);
        } else if (key == "anchorMin" || key == "anchorMax" || key == "pivot" || key == "anchoredPosition" ||
                   key == "sizeDelta") {
            v = Vector(value, false);
        } else {
            // Changes read before a fault stay in the list, but Walk does not call apply for such
            // an entry, so they are never used.
            return "unknown key \"" + key + "\"";
        }
        if (!v) return "\"" + key + "\" has a value of the wrong type";
        changes.push_back({key, *v});
    }
    return std::nullopt;
}

// Sets the values in the order the entry lists them, which ordered_json keeps from the file. A key
// that ReadEntry accepts needs a branch here too, or it would be ignored without a report.
void ApplyChanges(Engine::Node* node, const std::vector<Change>& changes) {
    for (const Change& c : changes) {
        const Engine::Vec2 xy{c.value.x, c.value.y};
        if (c.key == "anchorMin") node->SetAnchorMin(xy);
        else if (c.key == "anchorMax") node->SetAnchorMax(xy);
        else if (c.key == "pivot") node->SetPivot(xy);
        else if (c.key == "anchoredPosition") node->SetAnchoredPosition(xy);
        else if (c.key == "sizeDelta") node->SetSizeDelta(xy);
        else if (c.key == "rotation") node->SetLocalRotation(c.value.x);
        else if (c.key == "scale") node->SetLocalScale(c.value);
    }
}

// Walks the entries: `apply` answers whether the path names a node, and applies the changes to it.
std::vector<std::string> Walk(const Json& layout,
                              const std::function<bool(const std::string&, const std::vector<Change>&)>& apply) {
    std::vector<std::string> faults;
    auto nodes = layout.is_object() ? layout.find("nodes") : layout.end();
    // A layout without a usable list gives this one line and no entry is read.
    if (!layout.is_object() || nodes == layout.end() || !nodes->is_array()) {
        faults.push_back("nodes: missing or not a list");
        return faults;
    }
    for (size_t i = 0; i < nodes->size(); ++i) {
        std::string path;
        std::vector<Change> changes;
        auto fault = ReadEntry((*nodes)[i], path, changes);
        // apply runs only if the entry was read without a fault. If entry 3 names an unknown
        // "top/x", the line is: nodes/3: no node at "top/x".
        if (!fault && !apply(path, changes)) fault = "no node at \"" + path + "\"";
        if (fault) faults.push_back("nodes/" + std::to_string(i) + ": " + *fault);
    }
    return faults;
}

}  // namespace

std::vector<std::string> ScreenLayout::Apply(Engine::Node* root, const Json& layout) {
    // A null root gives an empty list, the same answer as a layout without faults.
    if (!root) return {};
    return Walk(layout, [root](const std::string& path, const std::vector<Change>& changes) {
        Engine::Node* node = root->Find(path);
        if (node) ApplyChanges(node, changes);
        return node != nullptr;
    });
}

std::vector<std::string> ScreenLayout::Check(const Json& layout, const std::function<bool(const std::string&)>& exists) {
    return Walk(layout, [&exists](const std::string& path, const std::vector<Change>&) { return exists(path); });
}

}  // namespace Game
