// The Java bridge on a real VM: a static call with an int and with a string, there and back,
// and a message from a Java thread to its handler on the main thread.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/platform/JniJavaBridge.h"
#include "engine/platform/MessageDelivery.h"

namespace {

using namespace Engine;

JniJavaBridge* Bridge() {
    static JniJavaBridge* bridge = [] {
        JniJavaBridge::DesktopOptions options;
        options.classPath = {std::filesystem::path(PLUMORY_JAVA_DIR) / "plumory-bridge.jar",
                             std::filesystem::path(PLUMORY_TEST_JAVA_DIR) / "bridge-test.jar"};
        std::string error;
        JniJavaBridge* b = JniJavaBridge::StartDesktop(options, &error);
        if (!b) std::fprintf(stderr, "bench_jni: %s\n", error.c_str());
        return b;
    }();
    return bridge;
}

std::shared_ptr<JavaClass> Target() {
    static std::shared_ptr<JavaClass> c = Bridge() ? Bridge()->FindClass("com.plumory.bridgetest.BridgeTarget") : nullptr;
    return c;
}

void BM_IntRoundTrip(benchmark::State& state) {
    auto c = Target();
    if (!c) return state.SkipWithError("no Java VM");
    const std::vector<JavaValue> args{int32_t{40}, int32_t{2}};
    for (auto _ : state) benchmark::DoNotOptimize(c->CallInt("add", args));
}
BENCHMARK(BM_IntRoundTrip);

void BM_StringRoundTrip(benchmark::State& state) {
    auto c = Target();
    if (!c) return state.SkipWithError("no Java VM");
    // A host answer's size: a red-packet offer as JSON, Chinese text included.
    const std::string text =
        R"({"code":"0","config":{"antiMode":false,"configId":"2cb9db66-32ff-4d18-a47f-3593b388202e","level":0,)"
        R"("realSource":1,"source":1001,"value":1.87},"msg":"领取成功"})";
    const std::vector<JavaValue> args{text};
    for (auto _ : state) benchmark::DoNotOptimize(c->CallString("echo", args));
}
BENCHMARK(BM_StringRoundTrip);

class Counter : public Component, public MessageReceiver {
public:
    bool ReceiveMessage(std::string_view, const std::string& text) override {
        ++received;
        benchmark::DoNotOptimize(text.data());
        return true;
    }
    int64_t received = 0;
};

// One iteration: a Java thread sends `batch` messages (and is joined), then frames deliver them
// to the receiver (200 a frame); the time is per message.
void BM_JavaThreadMessageToHandler(benchmark::State& state) {
    auto c = Target();
    if (!c) return state.SkipWithError("no Java VM");
    Runtime runtime;
    Node* node = Node::Create("ZorvSdkCallback");
    auto* counter = node->AddComponent<Counter>();
    const int batch = static_cast<int>(state.range(0));
    const std::vector<JavaValue> args{std::string("ZorvSdkCallback"), std::string("callback"),
                                      std::string(R"({"action":"sync_amount","jsonData":""})"), int32_t{batch}};
    int64_t expected = 0;
    for (auto _ : state) {
        c->CallVoid("sendFromThreadAndWait", args);
        expected += batch;
        // A frame hands over at most JniJavaBridge::kMaxMessagesPerFrame; the rest follow.
        for (int i = 0; i < 1000 && counter->received < expected; ++i) runtime.Frame(1.0 / 60.0);
    }
    if (counter->received != expected) state.SkipWithError("messages lost");
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_JavaThreadMessageToHandler)->Arg(1000);

// One iteration: the main thread hands a text to a waiting Java thread, which sends it; frames
// run (empty scene) until the handler has it. The latency of one message, host to handler.
void BM_JavaThreadMessageLatency(benchmark::State& state) {
    auto c = Target();
    if (!c) return state.SkipWithError("no Java VM");
    Runtime runtime;
    Node* node = Node::Create("ZorvSdkCallback");
    auto* counter = node->AddComponent<Counter>();
    c->CallVoid("startRelay", std::vector<JavaValue>{std::string("ZorvSdkCallback"), std::string("callback")});
    const std::vector<JavaValue> args{std::string(R"({"action":"sync_amount","jsonData":""})")};
    int64_t frames = 0;
    for (auto _ : state) {
        const int64_t before = counter->received;
        c->CallVoid("relay", args);
        while (counter->received == before) {
            runtime.Frame(1.0 / 60.0);
            ++frames;
        }
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_JavaThreadMessageLatency);

}  // namespace

BENCHMARK_MAIN();
