/*
 * Turns the variant answers of CallStatic into plain C++ values, and picks the bridge that callers
 * get. The calls that return a value name the Java type they want and let Typed unwrap it; a
 * bridge set through SetInstance goes before the built-in desktop one.
 */
#include "engine/platform/JavaBridge.h"

namespace Engine {
namespace {

JavaBridge* g_override = nullptr;

template <class T>
T Typed(const std::optional<JavaValue>& value) {
    if (value) {
        // The held type must match exactly: an int64_t answer read as int32_t gives 0, not a
        // narrowed number.
        if (const T* v = std::get_if<T>(&*value)) return *v;
    }
    return T{};
}

}  // namespace

int32_t JavaClass::CallInt(std::string_view method, std::span<const JavaValue> args) {
    return Typed<int32_t>(CallStatic(method, args, JavaType::Int));
}

bool JavaClass::CallBool(std::string_view method, std::span<const JavaValue> args) {
    return Typed<bool>(CallStatic(method, args, JavaType::Bool));
}

int64_t JavaClass::CallLong(std::string_view method, std::span<const JavaValue> args) {
    return Typed<int64_t>(CallStatic(method, args, JavaType::Long));
}

std::string JavaClass::CallString(std::string_view method, std::span<const JavaValue> args) {
    return Typed<std::string>(CallStatic(method, args, JavaType::String));
}

void JavaClass::CallVoid(std::string_view method, std::span<const JavaValue> args) {
    CallStatic(method, args, JavaType::Void);
}

JavaBridge& JavaBridge::Instance() {
    static DesktopJavaBridge desktop;
    return g_override ? *g_override : desktop;
}

void JavaBridge::SetInstance(JavaBridge* bridge) { g_override = bridge; }

std::shared_ptr<JavaClass> DesktopJavaBridge::FindClass(std::string_view) { return nullptr; }

}  // namespace Engine
