#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "framework/ui/VariableType.h"

namespace GKIT::Variables {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vec4&) const = default;
};

// What an object variable refers to: a node or a component of the view's own copy (weakly, it
// dies with the copy), or a loaded asset.
struct ObjectValue {
    Engine::Ref<Engine::Node> node;
    Engine::Ref<Engine::Component> component;
    Engine::AssetPtr asset;

    bool IsEmpty() const { return !node && !component && !asset; }
};

// One named binding authored in a template. `dataValue` is the Base64 of the value's
// little-endian bytes; an empty (or unreadable) one reads as the type's zero value, and as white
// for a Color.
class Variable {
public:
    std::string name;
    ObjectValue objectValue;
    std::string dataValue;
    VariableType variableType = VariableType::Object;

    bool GetBool() const;
    int GetInt() const;
    float GetFloat() const;
    std::string GetString() const;
    Engine::Color GetColor() const;
    Engine::Vec2 GetVector2() const;
    Engine::Vec3 GetVector3() const;
    Vec4 GetVector4() const;
    // The value as its type says: Node*, Component*, AssetPtr, bool, int, float, std::string,
    // Color, Vec2, Vec3 or Vec4; empty for an object variable that refers to nothing.
    std::any GetValue() const;

    // The `dataValue` of a value, for tools and tests that write templates.
    static std::string Encode(bool v);
    static std::string Encode(int v);
    static std::string Encode(float v);
    static std::string Encode(std::string_view v);
    static std::string Encode(Engine::Color v);
    static std::string Encode(Engine::Vec2 v);
    static std::string Encode(Engine::Vec3 v);
    static std::string Encode(Vec4 v);
    // Whether `dataValue` is valid for the type: empty, or Base64 of exactly the type's size.
    static bool IsValidData(VariableType type, std::string_view dataValue, std::string* why = nullptr);

private:
    // The decoded bytes when they have the size the type needs; empty otherwise.
    std::string Bytes(size_t size) const;
};

class VariableArray {
public:
    std::vector<Variable> variables;

    size_t Count() const { return variables.size(); }
    const Variable& operator[](size_t index) const { return variables.at(index); }
    Variable& operator[](size_t index) { return variables.at(index); }
    // The first variable of exactly that name (letter case counts); null when there is none.
    const Variable* Find(std::string_view name) const;
    // Its value (Variable::GetValue); empty when there is no such variable.
    std::any Get(std::string_view name) const;
};

}  // namespace GKIT::Variables
