// The device entry of the Java bridge: a Java VM the test starts itself, as a device's
// application runs one, loads the game's library from the application's class loader, and
// JNI_OnLoad makes that VM the bridge. Calls and messages then go through it from a thread of
// the game's own, which the system class loader does not serve. One process, one VM: this
// program holds this test alone.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/platform/JniJavaBridge.h"
#include "engine/platform/MessageDelivery.h"
#include "engine/jni/CallbackRecorder.h"

namespace Engine {
namespace {

using Recorder = JniTest::CallbackRecorder;

// The application's VM: started here with nothing of the game's on its class path but the
// launcher, and the test library's folder as its library path.
JNIEnv* StartApplicationVm(std::string* error) {
    const auto lib = JniJavaBridge::FindLibJvm();
    void* handle = lib.empty() ? nullptr : dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
    using Create = jint(JNICALL*)(JavaVM**, void**, void*);
    auto create = handle ? reinterpret_cast<Create>(dlsym(handle, "JNI_CreateJavaVM")) : nullptr;
    if (!create) {
        *error = "no libjvm.so with JNI_CreateJavaVM";
        return nullptr;
    }
    std::string classPath = "-Djava.class.path=" + std::string(PLUMORY_DEVICE_LAUNCHER_JAR);
    std::string libraryPath = "-Djava.library.path=" + std::string(PLUMORY_DEVICE_LIBRARY_DIR);
    std::string noSignals = "-Xrs";
    JavaVMOption options[] = {{classPath.data(), nullptr}, {libraryPath.data(), nullptr}, {noSignals.data(), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        *error = "the Java VM did not start";
        return nullptr;
    }
    return env;
}

TEST(JniDeviceEntryTest, TheApplicationsVmBecomesTheBridgeWhenTheLibraryLoads) {
    std::string error;
    JNIEnv* env = StartApplicationVm(&error);
    ASSERT_NE(env, nullptr) << error;

    // The application starts and loads the game's library.
    jclass launcher = env->FindClass("com/plumory/devicetest/Launcher");
    ASSERT_NE(launcher, nullptr);
    jmethodID start = env->GetStaticMethodID(launcher, "start", "(Ljava/lang/String;)V");
    ASSERT_NE(start, nullptr);
    const std::string jars = std::string(PLUMORY_JAVA_DIR) + "/plumory-bridge.jar:" + PLUMORY_TEST_JAVA_DIR +
                             "/bridge-test.jar:" + PLUMORY_TEST_JAVA_DIR + "/device-app.jar";
    jstring text = env->NewStringUTF(jars.c_str());
    env->CallStaticVoidMethod(launcher, start, text);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        FAIL() << "the application did not start";
    }
    // The system class loader does not know the game's classes: only the application's does.
    EXPECT_EQ(env->FindClass("com/plumory/engine/GameMessages"), nullptr);
    env->ExceptionClear();

    auto* bridge = dynamic_cast<JniJavaBridge*>(&JavaBridge::Instance());
    ASSERT_NE(bridge, nullptr) << "JNI_OnLoad made the application's VM the bridge";
    EXPECT_TRUE(bridge->MessagesRegistered()) << "the messages class was found through the application's loader";

    // The game runs on a thread of its own, attached by the bridge on its first call.
    std::vector<std::string> received;
    std::vector<std::thread::id> threads;
    std::thread::id gameThread;
    int sum = 0;
    std::string echoed;
    std::thread game([&] {
        gameThread = std::this_thread::get_id();
        Runtime runtime;
        auto* recorder = Node::Create("ZorvSdkCallback")->AddComponent<Recorder>();
        auto target = JavaBridge::Instance().FindClass("com.plumory.bridgetest.BridgeTarget");
        if (!target) return;
        sum = target->CallInt("add", std::vector<JavaValue>{int32_t{40}, int32_t{2}});
        echoed = target->CallString("echo", std::vector<JavaValue>{std::string("红包 🧧")});
        target->CallVoid("sendFromThread", std::vector<JavaValue>{std::string("ZorvSdkCallback"), std::string("callback"),
                                                                   std::string("m"), int32_t{3}});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (recorder->received.size() < 3 && std::chrono::steady_clock::now() < deadline) {
            runtime.Frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        received = recorder->received;
        threads = recorder->threads;
    });
    game.join();
    EXPECT_EQ(sum, 42);
    EXPECT_EQ(echoed, "红包 🧧|5");
    ASSERT_EQ(received, (std::vector<std::string>{"m0", "m1", "m2"}));
    for (const auto& t : threads) EXPECT_EQ(t, gameThread) << "delivered on the game's thread";
}

}  // namespace
}  // namespace Engine
