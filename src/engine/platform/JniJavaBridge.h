#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JavaBridge.h"

// The JNI types stay out of this header: only the bridge's source sees jni.h.
struct JavaVM_;
using JavaVM = JavaVM_;

namespace Engine {

// The bridge to the host's Java classes over JNI, on a real Java VM.
//
// On a device the VM is the application's (JNI_OnLoad hands it over, `Attach`). On the desktop
// `StartDesktop` loads the JDK's libjvm.so and starts a VM inside this process with the given
// class path. Either way the same code looks classes up, calls their static methods by name
// (the signature follows from the argument and result types: int, boolean, long, String),
// turns a Java exception into a log line and the call's default answer, and frees every local
// reference it makes.
//
// Messages from Java: the class "com.plumory.engine.GameMessages" declares
//     static native void sendMessage(String objectName, String method, String text);
// which this bridge registers. Any Java thread may call it; the message is posted to the main
// thread's queue and delivered there, in the order sent, to the named scene object
// (MessageDelivery), exactly as a device host addresses "ZorvSdkCallback" / "callback".
class JniJavaBridge final : public JavaBridge {
public:
    static constexpr const char* kMessagesClass = "com.plumory.engine.GameMessages";
    // Messages waiting for the main thread beyond this many are dropped (and counted in the log):
    // a host flooding the game cannot grow its queue without end.
    static constexpr int64_t kMaxPendingMessages = 100000;
    // At most this many messages are handed to the game in one frame; the rest wait their turn.
    static constexpr int kMaxMessagesPerFrame = 200;

    struct DesktopOptions {
        std::vector<std::filesystem::path> classPath;
        // Extra VM options ("-Dname=value", ...).
        std::vector<std::string> vmOptions;
    };

    // The libjvm.so to load: $JAVA_HOME's, else the Debian JDK's default places. Empty when
    // none exists; `tried` lists where it looked.
    static std::filesystem::path FindLibJvm(std::vector<std::filesystem::path>* tried = nullptr);

    // Starts the process's Java VM (once: a process holds one VM; a second call answers the same
    // bridge and logs when its class path differs). Null and `error` set when no VM can be had.
    static JniJavaBridge* StartDesktop(const DesktopOptions& options, std::string* error);

    // A bridge on a VM that already runs (the application's, on a device).
    static JniJavaBridge* Attach(JavaVM* vm);

    // What a device library's JNI_OnLoad does (JniOnLoad.cpp): the application's VM, handed over
    // while the application's class loader loads the library, becomes the bridge and the
    // process's JavaBridge. Answers the JNI version the library needs, or -1 (JNI_ERR) when no
    // bridge can be had.
    static int OnLoad(JavaVM* vm);

    std::shared_ptr<JavaClass> FindClass(std::string_view className) override;

    // Whether the messages class was found and its native method registered.
    bool MessagesRegistered() const { return _messagesRegistered; }
    // Messages dropped so far because the main thread's queue held too many.
    int64_t DroppedMessages() const { return _dropped.load(); }

    JavaVM* Vm() const { return _vm; }

private:
    explicit JniJavaBridge(JavaVM* vm);
    void RegisterMessages();

    JavaVM* _vm;
    // The class loader of the game's own Java classes (a global reference, or null). A thread the
    // game attached to the VM looks classes up through the system class loader, which on a device
    // does not know the application's classes; lookups that fail there are asked of this one.
    void* _loader = nullptr;
    bool _messagesRegistered = false;
    std::atomic<int64_t> _dropped{0};
    std::vector<std::filesystem::path> _classPath;

    friend struct JniMessages;
};

}  // namespace Engine
