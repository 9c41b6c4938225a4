/*
 * Reads the scene for script commands, either as JSON or as a point to touch. The two entry points
 * are independent and keep no state between calls. Inspect walks down the tree by recursion, while
 * TapPoint runs a chain of checks in which each step relies on the one before, and the first
 * failure ends it with a reason.
 */
#include "engine/automation/NodeInspector.h"

#include "engine/assets/SpriteAtlas.h"
#include "engine/automation/AutomationState.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/CanvasScaler.h"
#include "engine/input/RaycastTarget.h"
#include "engine/input/UIRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Engine {

nlohmann::ordered_json NodeInspector::Inspect(const Node& node) {
    nlohmann::ordered_json j;
    j["name"] = node.Name();
    j["active"] = node.ActiveInHierarchy();
    const Vec3 position = node.LocalPosition();
    j["position"] = {JsonNumber(position.x), JsonNumber(position.y)};
    const Vec2 size = node.Size();
    j["size"] = {JsonNumber(size.x), JsonNumber(size.y)};
    if (const Text* text = node.GetComponent<Text>()) j["text"] = text->GetText();
    if (const Image* image = node.GetComponent<Image>()) {
        const auto& sprite = image->GetSprite();
        j["sprite"] = sprite ? nlohmann::ordered_json(sprite->name) : nlohmann::ordered_json(nullptr);
        j["fill"] = JsonNumber(image->GetFillAmount());
    }
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    // Inactive children are listed too, and a leaf gets an empty array rather than no key.
    for (size_t i = 0; i < node.ChildCount(); ++i) children.push_back(Inspect(*node.GetChild(i)));
    j["children"] = std::move(children);
    return j;
}

// `screen` is written before the hit test, so it may have changed even when the result is false;
// `error` may be null.
bool NodeInspector::TapPoint(const Scene& scene, std::string_view path, Vec2& screen, std::string* error) {
    auto fail = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    const std::string quoted = "'" + std::string(path) + "'";
    Node* node = scene.FindByPath(path);
    if (!node) return fail("no node at " + quoted);
    if (!node->ActiveInHierarchy()) return fail(quoted + " is inactive");
    const CanvasScaler* canvas = node->GetComponentInParent<CanvasScaler>();
    if (!canvas) return fail(quoted + " is not on a canvas");
    const auto corners = node->GetWorldCorners();
    // Corners 0 and 2 are taken as opposite, so their midpoint is the centre: (100, 40) and (300,
    // 120) give (200, 80).
    const Vec2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    screen = canvas->WorldToScreen(centre);
    const RaycastTarget* hit = UIRaycaster::Raycast(scene, screen);
    if (!hit || !hit->GetNode()) return fail(quoted + " takes no touches: nothing under its centre does");
    const Node* hitNode = hit->GetNode();
    // A hit on a descendant counts, such as a label inside a button; a hit on the node's own
    // parent is reported as covering it.
    if (hitNode != node && !hitNode->IsChildOf(node))
        return fail(quoted + " is covered: a touch at its centre lands on '" + hitNode->Path() + "'");
    return true;
}

}  // namespace Engine
