/*
 * Turns a type's mangled name into the short class name a manager's scene object carries, and logs
 * when there is no scene.
 */
#include "framework/core/GSingletonMono.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"

namespace GKIT {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Template arguments go first, as they may hold their own "::": "N::Foo<A::B>" becomes
    // "N::Foo", then "Foo". The other order would give "B>".
    if (const size_t angle = name.find('<'); angle != std::string::npos) name.resize(angle);
    if (const size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

void LogNoScene(const std::string& typeName) {
    Engine::Log::Error("GSingletonMono: no scene to create \"" + typeName + "\" in");
}

}  // namespace GKIT
