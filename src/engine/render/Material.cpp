/*
 * Makes materials from a shader name and keeps their named parameters, all in one map of
 * four-float vectors. Create turns the name into a shader kind through ShaderByName and falls back
 * to the default shader when the name is unknown. Clone gives a copy whose parameters then change
 * apart from the first.
 */
#include "engine/render/Material.h"

#include <mutex>
#include <set>

#include "engine/core/Log.h"

namespace Engine {

std::optional<ShaderKind> Material::ShaderByName(std::string_view name) {
    if (name == "UI/Default") return ShaderKind::Default;
    if (name == "UI/Default Grey") return ShaderKind::Grey;
    if (name == "Unlit/image_circle") return ShaderKind::Circle;
    return std::nullopt;
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    if (auto kind = ShaderByName(shaderName)) return std::shared_ptr<Material>(new Material(*kind, std::string(shaderName)));
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    {
        std::lock_guard lock(mutex);
        if (reported.insert(std::string(shaderName)).second)
            Log::Warning("Material: unknown shader \"" + std::string(shaderName) + "\"; using \"UI/Default\"");
    }
    // A fresh material and not the shared Default(), so parameters set on it reach no other user.
    return std::shared_ptr<Material>(new Material(ShaderKind::Default, "UI/Default"));
}

const std::shared_ptr<Material>& Material::Default() {
    static const std::shared_ptr<Material> material(new Material(ShaderKind::Default, "UI/Default"));
    return material;
}

// Sets x and zeroes the rest, so SetFloat of 2 over a vector reads back from GetVector as {2, 0,
// 0, 0}.
void Material::SetFloat(std::string_view name, float value) { _params.insert_or_assign(std::string(name), Vec4{value, 0, 0, 0}); }

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = _params.find(name);
    return it == _params.end() ? fallback : it->second.x;
}

void Material::SetVector(std::string_view name, Vec4 value) { _params.insert_or_assign(std::string(name), value); }

Vec4 Material::GetVector(std::string_view name, Vec4 fallback) const {
    auto it = _params.find(name);
    return it == _params.end() ? fallback : it->second;
}

bool Material::HasProperty(std::string_view name) const { return _params.find(name) != _params.end(); }

std::shared_ptr<Material> Material::Clone() const { return std::shared_ptr<Material>(new Material(*this)); }

}  // namespace Engine
