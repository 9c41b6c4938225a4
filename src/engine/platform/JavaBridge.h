#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

// A value crossing the bridge to the host's Java classes: nothing (void), a Java int, boolean,
// long or string.
using JavaValue = std::variant<std::monostate, int32_t, bool, int64_t, std::string>;

enum class JavaType { Void, Int, Bool, Long, String };

// A host class found by name. Static calls are made by method name; the argument list gives the
// Java signature (int, boolean, long, String) and `result` the return type. A failed call
// answers nothing; it never throws through this interface.
class JavaClass {
public:
    virtual ~JavaClass() = default;
    virtual const std::string& Name() const = 0;
    virtual std::optional<JavaValue> CallStatic(std::string_view method, std::span<const JavaValue> args,
                                                JavaType result) = 0;
    virtual std::optional<int32_t> GetStaticInt(std::string_view field) = 0;
    virtual std::optional<std::string> GetStaticString(std::string_view field) = 0;

    // Typed calls: the type's default (0, false, "") when the call fails or answers another type.
    int32_t CallInt(std::string_view method, std::span<const JavaValue> args = {});
    bool CallBool(std::string_view method, std::span<const JavaValue> args = {});
    int64_t CallLong(std::string_view method, std::span<const JavaValue> args = {});
    std::string CallString(std::string_view method, std::span<const JavaValue> args = {});
    void CallVoid(std::string_view method, std::span<const JavaValue> args = {});
};

// The bridge to the host's classes. The desktop build has no host: its bridge finds no class,
// so everything written against the host runs its "not installed" path. A device build (or a
// test) installs its own bridge with SetInstance.
class JavaBridge {
public:
    virtual ~JavaBridge() = default;
    // Null when the class does not exist.
    virtual std::shared_ptr<JavaClass> FindClass(std::string_view className) = 0;

    // The bridge in use; the desktop bridge unless another was set.
    static JavaBridge& Instance();
    // Not owned; null restores the desktop bridge.
    static void SetInstance(JavaBridge* bridge);
};

// The desktop bridge: no host classes exist.
class DesktopJavaBridge final : public JavaBridge {
public:
    std::shared_ptr<JavaClass> FindClass(std::string_view className) override;
};

}  // namespace Engine
