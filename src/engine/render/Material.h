#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace Engine {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

// The shaders the renderer has.
enum class ShaderKind {
    Default,  // "UI/Default": texture times vertex colour
    Grey,     // "UI/Default Grey": the same in greyscale
    Circle,   // "Unlit/image_circle": clear inside the circle of radius "_Slider" around "_Center"
};

// A shader chosen by name and its named parameters. Graphics share materials; two graphics with
// the same material batch together, so change a shared material only when every user should change.
class Material {
public:
    // An unknown shader name logs once and gives the default shader.
    static std::shared_ptr<Material> Create(std::string_view shaderName);
    // The shared default material ("UI/Default").
    static const std::shared_ptr<Material>& Default();
    static std::optional<ShaderKind> ShaderByName(std::string_view shaderName);

    ShaderKind Shader() const { return _shader; }
    const std::string& ShaderName() const { return _shaderName; }

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0) const;
    void SetVector(std::string_view name, Vec4 value);
    Vec4 GetVector(std::string_view name, Vec4 fallback = {}) const;
    bool HasProperty(std::string_view name) const;

    std::shared_ptr<Material> Clone() const;

private:
    Material(ShaderKind shader, std::string name) : _shader(shader), _shaderName(std::move(name)) {}
    ShaderKind _shader;
    std::string _shaderName;
    std::map<std::string, Vec4, std::less<>> _params;
};

}  // namespace Engine
