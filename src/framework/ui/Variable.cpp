/*
 * Turns authored binder variables into typed values and back. A getter decodes the Base64 text in
 * dataValue, checks the byte count and rebuilds the value from little-endian 32-bit words, while
 * the Encode overloads run the same layout the other way. GetValue picks the getter from
 * variableType, and VariableArray::Get reaches it by name. Nothing is cached, so each read decodes
 * again. Getters fall back to a default on bad data without reporting it; IsValidData is where the
 * reason can be had.
 */
#include "framework/ui/Variable.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "framework/ui/Base64.h"

namespace GKIT::Variables {
namespace {

// Indexed by the numeric value of VariableType, so the order must follow the enumeration, and the
// bound 10 in both lookups below must follow the length.
constexpr const char* kNames[] = {"Object", "SceneObject", "Component", "Boolean", "Integer", "Float",
                                  "String", "Color",       "Vector2",   "Vector3", "Vector4"};

// The caller must ensure that at + 3 is inside the string. Each char goes through uint8_t first,
// because a signed char such as 0xFF would otherwise widen to 0xFFFFFFFF and overwrite the higher
// bytes.
uint32_t ReadU32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

float ReadFloat(const std::string& b, size_t at) { return std::bit_cast<float>(ReadU32(b, at)); }

void PutU32(std::string& out, uint32_t v) {
    // Lowest byte first, to mirror ReadU32: 258 (0x0102) is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Floats(std::initializer_list<float> values) {
    std::string bytes;
    for (float f : values) PutU32(bytes, std::bit_cast<uint32_t>(f));
    return Base64::Encode(bytes);
}

}  // namespace

const char* VariableTypeName(VariableType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i <= 10 ? kNames[i] : "?";
}

std::optional<VariableType> VariableTypeFromName(std::string_view name) {
    for (int i = 0; i <= 10; ++i)
        if (name == kNames[i]) return static_cast<VariableType>(i);
    int n = -1;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // The whole text must be a number in range: "4" gives Integer, while "4x" stops before the end
    // and "11" is too large, so both give nullopt.
    if (ec == std::errc() && end == name.data() + name.size() && n >= 0 && n <= 10) return static_cast<VariableType>(n);
    return std::nullopt;
}

int EncodedSize(VariableType type) {
    switch (type) {
        case VariableType::Boolean: return 1;
        case VariableType::Integer:
        case VariableType::Float: return 4;
        case VariableType::String: return -1;
        case VariableType::Color: return 16;
        case VariableType::Vector2: return 8;
        case VariableType::Vector3: return 12;
        case VariableType::Vector4: return 16;
        // The object types have no encoded bytes, as their value lives in objectValue.
        default: return 0;
    }
}

// An empty result stands for absent, undecodable or wrongly sized data alike. Callers ask for at
// least one byte, so it can't be confused with a good value, and after one emptiness check they
// can read at fixed offsets.
std::string Variable::Bytes(size_t size) const {
    if (dataValue.empty()) return {};
    auto bytes = Base64::Decode(dataValue);
    if (!bytes || bytes->size() != size) return {};
    return *bytes;
}

bool Variable::GetBool() const {
    const std::string b = Bytes(1);
    return !b.empty() && b[0] != 0;
}

int Variable::GetInt() const {
    const std::string b = Bytes(4);
    return b.empty() ? 0 : static_cast<int32_t>(ReadU32(b, 0));
}

float Variable::GetFloat() const {
    const std::string b = Bytes(4);
    return b.empty() ? 0.0f : ReadFloat(b, 0);
}

std::string Variable::GetString() const {
    if (dataValue.empty()) return {};
    // Any length is accepted here, so only undecodable text falls back to the empty string.
    return Base64::Decode(dataValue).value_or(std::string{});
}

Engine::Color Variable::GetColor() const {
    const std::string b = Bytes(16);
    if (b.empty()) return Engine::Color::White();
    return {ReadFloat(b, 0), ReadFloat(b, 4), ReadFloat(b, 8), ReadFloat(b, 12)};
}

Engine::Vec2 Variable::GetVector2() const {
    const std::string b = Bytes(8);
    return b.empty() ? Engine::Vec2{} : Engine::Vec2{ReadFloat(b, 0), ReadFloat(b, 4)};
}

Engine::Vec3 Variable::GetVector3() const {
    const std::string b = Bytes(12);
    return b.empty() ? Engine::Vec3{} : Engine::Vec3{ReadFloat(b, 0), ReadFloat(b, 4), ReadFloat(b, 8)};
}

Vec4 Variable::GetVector4() const {
    const std::string b = Bytes(16);
    return b.empty() ? Vec4{} : Vec4{ReadFloat(b, 0), ReadFloat(b, 4), ReadFloat(b, 8), ReadFloat(b, 12)};
}

std::any Variable::GetValue() const {
    switch (variableType) {
        case VariableType::Object:
            // The first reference that is set wins: component, then node, then asset. The std::any
            // holds a different type for each, and any_cast needs that exact type.
            if (objectValue.component) return objectValue.component.Get();
            if (objectValue.node) return objectValue.node.Get();
            if (objectValue.asset) return objectValue.asset;
            return {};
        case VariableType::SceneObject:
            return objectValue.node ? std::any(objectValue.node.Get()) : std::any{};
        case VariableType::Component:
            return objectValue.component ? std::any(objectValue.component.Get()) : std::any{};
        case VariableType::Boolean: return GetBool();
        case VariableType::Integer: return GetInt();
        case VariableType::Float: return GetFloat();
        case VariableType::String: return GetString();
        case VariableType::Color: return GetColor();
        case VariableType::Vector2: return GetVector2();
        case VariableType::Vector3: return GetVector3();
        case VariableType::Vector4: return GetVector4();
    }
    // Reached only when variableType holds a number outside the enumeration.
    return {};
}

std::string Variable::Encode(bool v) { return Base64::Encode(std::string(1, v ? '\1' : '\0')); }
std::string Variable::Encode(int v) {
    std::string bytes;
    PutU32(bytes, static_cast<uint32_t>(v));
    return Base64::Encode(bytes);
}
std::string Variable::Encode(float v) { return Floats({v}); }
std::string Variable::Encode(std::string_view v) { return Base64::Encode(v); }
std::string Variable::Encode(Engine::Color v) { return Floats({v.r, v.g, v.b, v.a}); }
std::string Variable::Encode(Engine::Vec2 v) { return Floats({v.x, v.y}); }
std::string Variable::Encode(Engine::Vec3 v) { return Floats({v.x, v.y, v.z}); }
std::string Variable::Encode(Vec4 v) { return Floats({v.x, v.y, v.z, v.w}); }

// Empty data passes for every type, object types included, since the getters have a default for
// it. `why` may be null and is written only on failure.
bool Variable::IsValidData(VariableType type, std::string_view dataValue, std::string* why) {
    if (dataValue.empty()) return true;
    if (UsesObjectValue(type)) {
        if (why) *why = std::string("a variable of type ") + VariableTypeName(type) + " keeps its value in objectValue, not dataValue";
        return false;
    }
    auto bytes = Base64::Decode(dataValue);
    if (!bytes) {
        if (why) *why = "not valid Base64";
        return false;
    }
    const int size = EncodedSize(type);
    // A String's size of -1 skips this check. A Vector2 needs 8 bytes, so 12 decoded bytes are
    // refused.
    if (size >= 0 && static_cast<int>(bytes->size()) != size) {
        if (why)
            *why = std::string("a variable of type ") + VariableTypeName(type) + " needs " + std::to_string(size) +
                   " bytes, got " + std::to_string(bytes->size());
        return false;
    }
    return true;
}

const Variable* VariableArray::Find(std::string_view name) const {
    for (const auto& v : variables)
        if (v.name == name) return &v;
    return nullptr;
}

std::any VariableArray::Get(std::string_view name) const {
    const Variable* v = Find(name);
    return v ? v->GetValue() : std::any{};
}

}  // namespace GKIT::Variables
