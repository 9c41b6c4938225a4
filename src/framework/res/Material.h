#pragma once

#include <functional>
#include <memory>
#include <string>

namespace GKIT {

// A material made by the renderer; opaque to the framework.
using MaterialHandle = std::shared_ptr<const void>;

// The renderer fills this in when it lands: a new material from the shader of that name, or
// null when there is no such shader.
struct MaterialHooks {
    static inline std::function<MaterialHandle(const std::string& shaderName)> MaterialFromShader;
};

}  // namespace GKIT
