#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Node;

// What a clip's track can animate on a node.
enum class AnimatedProperty {
    Position,          // local position (x, y, z)
    AnchoredPosition,  // (x, y)
    Scale,             // local scale (x, y, z)
    Rotation,          // degrees about z
    Alpha,             // a canvas group's alpha, else the first alpha target's
    Color,             // a colour target's colour, else a graphic's (r, g, b, a)
    Size,              // the rectangle's size (w, h)
    Active,            // the node's own active flag; steps, never blends
    Sprite,            // a sprite by name; steps, never blends
};

std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name);
const char* AnimatedPropertyName(AnimatedProperty property);
// How many numbers the property has (0 for a sprite).
int ComponentCount(AnimatedProperty property);
// Active and sprite jump from key to key.
bool IsDiscrete(AnimatedProperty property);

struct PropertyValue {
    std::array<float, 4> v{};
    std::string sprite;
    bool operator==(const PropertyValue&) const = default;
};

// Reads and writes a property on a node. False when the node has nothing to carry it (no alpha
// target, no colour, no sprite holder); the value is then left alone. `atlas` is only used for
// sprites.
bool ReadProperty(const Node& node, AnimatedProperty property, PropertyValue& out);
bool WriteProperty(Node& node, AnimatedProperty property, const PropertyValue& value, const std::string& atlas);
// `from` at w = 0, `to` at w = 1; discrete properties switch to `to` as soon as w > 0.
PropertyValue BlendProperty(AnimatedProperty property, const PropertyValue& from, const PropertyValue& to, float w);

}  // namespace Engine
