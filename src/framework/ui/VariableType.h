#pragma once

#include <optional>
#include <string_view>

namespace GKIT::Variables {

// What a binder variable holds. Types 0 to 2 use `objectValue`, the others `dataValue`.
enum class VariableType {
    Object = 0,
    SceneObject = 1,
    Component = 2,
    Boolean = 3,
    Integer = 4,
    Float = 5,
    String = 6,
    Color = 7,
    Vector2 = 8,
    Vector3 = 9,
    Vector4 = 10,
};

const char* VariableTypeName(VariableType type);
// By name ("Integer") or by number.
std::optional<VariableType> VariableTypeFromName(std::string_view name);
inline bool UsesObjectValue(VariableType t) { return static_cast<int>(t) <= 2; }
// Bytes of the encoded value; -1 for a String (any length).
int EncodedSize(VariableType type);

}  // namespace GKIT::Variables
