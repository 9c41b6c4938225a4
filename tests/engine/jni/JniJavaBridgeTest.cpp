/*
 * Calls static methods and reads static fields of a Java class from C++, and lets Java threads
 * send messages back into the engine. Calls go through a class handle from the bridge, with the
 * arguments as a vector of JavaValue. Messages wait in the bridge's queue until Runtime::Frame
 * hands them to the recorder on the named node. The bridge, its queue and its count of dropped
 * messages serve the whole process and outlive each Runtime.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/platform/JniJavaBridge.h"
#include "engine/platform/MessageDelivery.h"
#include "engine/jni/CallbackRecorder.h"

namespace Engine {
namespace {

constexpr const char* kTarget = "com.plumory.bridgetest.BridgeTarget";

// The static is set on the first call only, so the tests share one VM: JNI does not support a
// second one in the same process. ADD_FAILURE reports the start error before the abort, which is
// there because no reference can be returned without a bridge.
JniJavaBridge& Bridge() {
    static JniJavaBridge* bridge = [] {
        JniJavaBridge::DesktopOptions options;
        options.classPath = {std::filesystem::path(PLUMORY_JAVA_DIR) / "plumory-bridge.jar",
                             std::filesystem::path(PLUMORY_TEST_JAVA_DIR) / "bridge-test.jar"};
        std::string error;
        JniJavaBridge* b = JniJavaBridge::StartDesktop(options, &error);
        if (!b) ADD_FAILURE() << error;
        return b;
    }();
    if (!bridge) std::abort();
    return *bridge;
}

std::shared_ptr<JavaClass> Target() {
    auto c = Bridge().FindClass(kTarget);
    EXPECT_NE(c, nullptr);
    return c;
}

TEST(JniJavaBridgeTest, EveryArgumentAndResultTypeCrosses) {
    auto c = Target();
    ASSERT_TRUE(c);
    const std::vector<JavaValue> two{int32_t{40}, int32_t{2}};
    EXPECT_EQ(c->CallInt("add", two), 42);
    const std::vector<JavaValue> no{true};
    EXPECT_FALSE(c->CallBool("negate", no));
    const std::vector<JavaValue> yes{false};
    EXPECT_TRUE(c->CallBool("negate", yes));
    // 1 << 40 needs more than 32 bits, so an argument or result cut to an int would not give 1 <<
    // 41.
    const std::vector<JavaValue> big{int64_t{1} << 40};
    EXPECT_EQ(c->CallLong("twice", big), int64_t{1} << 41);
    // Texts outside ASCII, the basic plane included and beyond it (a surrogate pair in Java).
    const std::vector<JavaValue> text{std::string("红包 🧧")};
    // The number after the bar is the Java length in UTF-16 units: two for 红包, one for the space
    // and two for the surrogate pair make 5.
    EXPECT_EQ(c->CallString("echo", text), "红包 🧧|5");
    const std::vector<JavaValue> empty{std::string()};
    EXPECT_EQ(c->CallString("echo", empty), "|0");
    const std::vector<JavaValue> mixed{int32_t{-3}, true, int64_t{-9000000000}, std::string("x")};
    EXPECT_EQ(c->CallString("mixed", mixed), "-3,true,-9000000000,x");
    const std::vector<JavaValue> remember{std::string("kept")};
    c->CallVoid("remember", remember);
    EXPECT_EQ(c->CallString("remembered"), "kept");
    EXPECT_EQ(c->GetStaticInt("ANSWER"), 42);
    EXPECT_EQ(c->GetStaticString("GREETING"), "你好 🙂");
    EXPECT_EQ(c->GetStaticString("NOTHING"), "");
}

// Each byte that starts no valid sequence becomes one replacement character.
TEST(JniJavaBridgeTest, InvalidUtf8ReachesJavaAsReplacementCharacters) {
    auto c = Target();
    ASSERT_TRUE(c);
    // 0xff can start nothing and 0xe4 0xbd is a three-byte sequence cut short, so three bytes are
    // replaced and the length is 5. The literal is split after \xff because the hex escape would
    // otherwise take the b as another digit.
    const std::vector<JavaValue> bad{std::string("a\xff" "b\xe4\xbd")};
    EXPECT_EQ(c->CallString("echo", bad), "a\xef\xbf\xbd" "b\xef\xbf\xbd\xef\xbf\xbd|5");
}

TEST(JniJavaBridgeTest, AMissingClassIsNoHandle) {
    LogCapture log;
    EXPECT_EQ(Bridge().FindClass("com.plumory.bridgetest.Nobody"), nullptr);
    EXPECT_EQ(Bridge().FindClass(""), nullptr);
    EXPECT_TRUE(log.Contains("com.plumory.bridgetest.Nobody not found"));
}

TEST(JniJavaBridgeTest, MissingMethodsFieldsAndOtherSignaturesAnswerTheDefaultAndSaySo) {
    auto c = Target();
    ASSERT_TRUE(c);
    LogCapture log;
    struct Case {
        const char* method;
        std::vector<JavaValue> args;
        JavaType result;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"noSuchMethod", {}, JavaType::Int, "BridgeTarget.noSuchMethod()I"},
        {"onlyInt", {std::string("7")}, JavaType::Int, "onlyInt(Ljava/lang/String;)I"},
        {"onlyInt", {int64_t{7}}, JavaType::Int, "onlyInt(J)I"},
        {"onlyInt", {int32_t{7}}, JavaType::Long, "onlyInt(I)J"},
        {"add", {int32_t{1}}, JavaType::Int, "add(I)I"},
        {"onlyInt", {std::monostate{}}, JavaType::Int, "not a value"},
    };
    for (const Case& k : cases) {
        // Cleared each round, so a case cannot pass on a line logged by an earlier one.
        log.Clear();
        EXPECT_EQ(c->CallStatic(k.method, k.args, k.result), std::nullopt) << k.logged;
        EXPECT_TRUE(log.Contains(LogLevel::Error, k.logged)) << k.logged;
    }
    const std::vector<JavaValue> s{std::string("7")};
    // CallInt turns the missing answer into 0; the optional from CallStatic is what tells a
    // failure from a real 0.
    EXPECT_EQ(c->CallInt("onlyInt", s), 0);
    log.Clear();
    EXPECT_EQ(c->GetStaticInt("MISSING"), std::nullopt);
    EXPECT_EQ(c->GetStaticInt("NOT_AN_INT"), std::nullopt);  // a long field is not an int field
    EXPECT_EQ(c->GetStaticString("ANSWER"), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "BridgeTarget.MISSING"));
    // The bridge still works after all that.
    const std::vector<JavaValue> two{int32_t{1}, int32_t{2}};
    // A failed JNI lookup leaves a Java exception pending, which forbids most other JNI calls
    // until it is cleared; a right sum shows that it was.
    EXPECT_EQ(c->CallInt("add", two), 3);
}

TEST(JniJavaBridgeTest, AJavaExceptionIsLoggedWithItsMessageAndAnswersTheDefault) {
    auto c = Target();
    ASSERT_TRUE(c);
    LogCapture log;
    EXPECT_EQ(c->CallStatic("explode", {}, JavaType::Int), std::nullopt);
    EXPECT_EQ(c->CallInt("explode"), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "java.lang.IllegalStateException: the host broke"));
    c->CallVoid("explodeQuietly");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "java.lang.UnsupportedOperationException"));
    EXPECT_EQ(c->CallString("explodeText"), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no text today"));
    // No exception is left pending: the next call works.
    EXPECT_EQ(c->CallInt("zero"), 0);
    // The 0 expected from zero is also what a failed call gives, so a call with another result is
    // needed as well.
    const std::vector<JavaValue> big{int64_t{21}};
    EXPECT_EQ(c->CallLong("twice", big), 42);
}

TEST(JniJavaBridgeTest, ANullStringResultIsTheEmptyString) {
    auto c = Target();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->CallStatic("nullText", {}, JavaType::String), JavaValue{std::string()});
    EXPECT_EQ(c->CallString("nullText"), "");
}

TEST(JniJavaBridgeTest, ManyCallsLeaveNoLocalReferencesBehind) {
    // The VM's local reference table would overflow (a fatal error) if a call kept its strings.
    auto c = Target();
    ASSERT_TRUE(c);
    const std::vector<JavaValue> text{std::string("abc")};
    for (int i = 0; i < 200000; ++i) ASSERT_EQ(c->CallString("echo", text), "abc|3");
}

TEST(JniJavaBridgeTest, CallsFromAnotherThreadAttachIt) {
    auto c = Target();
    ASSERT_TRUE(c);
    int answer = 0, looked = 0;
    std::thread t([&] {
        const std::vector<JavaValue> two{int32_t{20}, int32_t{22}};
        // A JNIEnv is valid only on its own thread, so the bridge needs one for this thread before
        // the handle found on the main thread can be used here.
        answer = c->CallInt("add", two);
        // A class looked up from a thread the game attached.
        if (auto own = Bridge().FindClass(kTarget)) looked = own->CallInt("add", two);
    });
    // The join comes before the reads: it makes the thread's writes to the two plain ints visible
    // here.
    t.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(looked, 42);
}

using Recorder = JniTest::CallbackRecorder;

// Runs frames until `done` or about five seconds of real time.
template <class Done>
void FramesUntil(Runtime& runtime, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Running out of time is not reported here, so the caller has to check its own condition
    // afterwards. The sleep gives the Java thread time to send; game time advances by 1/60 s a
    // frame regardless.
    while (!done() && std::chrono::steady_clock::now() < end) {
        runtime.Frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(JniJavaBridgeTest, MessagesFromAJavaThreadArriveOnTheMainThreadInOrder) {
    ASSERT_TRUE(Bridge().MessagesRegistered());
    Runtime runtime;
    Node* node = Node::Create("ZorvSdkCallback");
    auto* recorder = node->AddComponent<Recorder>();
    auto c = Target();
    ASSERT_TRUE(c);
    const std::vector<JavaValue> args{std::string("ZorvSdkCallback"), std::string("callback"), std::string("m"),
                                      int32_t{50}};
    c->CallVoid("sendFromThread", args);
    // Nothing is delivered outside a frame: the messages wait in the main thread's queue.
    EXPECT_TRUE(recorder->received.empty());
    FramesUntil(runtime, [&] { return recorder->received.size() >= 50; });
    ASSERT_EQ(recorder->received.size(), 50u);
    // The texts carry their index, m0 to m49, so a lost, doubled or moved message shows up as a
    // mismatch.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(recorder->received[i], "m" + std::to_string(i));
        EXPECT_EQ(recorder->threads[i], std::this_thread::get_id());
    }
}

TEST(JniJavaBridgeTest, MessagesToNobodyOrWithoutANameAreDroppedAndLogged) {
    Runtime runtime;
    LogCapture log;
    auto c = Target();
    ASSERT_TRUE(c);
    const std::vector<JavaValue> args{std::string("Nobody"), std::string("callback"), std::string("x"), int32_t{1}};
    c->CallVoid("sendFromThreadAndWait", args);
    runtime.Frame(1.0 / 60.0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Nobody\""));
}

TEST(JniJavaBridgeTest, AFloodBeyondTheQueueLimitIsCountedNotKept) {
    Runtime runtime;
    Node* node = Node::Create("ZorvSdkCallback");
    auto* recorder = node->AddComponent<Recorder>();
    auto c = Target();
    ASSERT_TRUE(c);
    // The count is the bridge's and carries over from test to test, so only the difference is
    // compared.
    const int64_t droppedBefore = Bridge().DroppedMessages();
    const int count = static_cast<int>(JniJavaBridge::kMaxPendingMessages) + 500;
    const std::vector<JavaValue> args{std::string("ZorvSdkCallback"), std::string("callback"), std::string("f"),
                                      int32_t{count}};
    c->CallVoid("sendFromThreadAndWait", args);  // no frame runs meanwhile: the queue fills
    EXPECT_EQ(Bridge().DroppedMessages() - droppedBefore, 500);
    LogCapture log;
    runtime.Frame(1.0 / 60.0);
    // A frame takes its share and no more; the rest follow, in order, on the next frames.
    EXPECT_EQ(recorder->received.size(), static_cast<size_t>(JniJavaBridge::kMaxMessagesPerFrame));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "500 host messages dropped"));
    // The division rounds down, and the frame already run makes up for it: a limit of 10 and a
    // share of 4 would give 2, and 1 + 2 frames carry up to 12.
    const int frames = static_cast<int>(JniJavaBridge::kMaxPendingMessages / JniJavaBridge::kMaxMessagesPerFrame);
    runtime.RunFrames(frames);
    ASSERT_EQ(recorder->received.size(), static_cast<size_t>(JniJavaBridge::kMaxPendingMessages));
    for (size_t i = 0; i < recorder->received.size(); i += 997) EXPECT_EQ(recorder->received[i], "f" + std::to_string(i));
    // The last text kept is the one just under the limit, so the 500 dropped are the newest, not
    // the oldest.
    EXPECT_EQ(recorder->received.back(), "f" + std::to_string(JniJavaBridge::kMaxPendingMessages - 1));
}

TEST(JniJavaBridgeTest, MessagesLeftByARuntimeThatEndedReachTheNextOne) {
    auto c = Target();
    ASSERT_TRUE(c);
    const std::vector<JavaValue> args{std::string("ZorvSdkCallback"), std::string("callback"), std::string("r"),
                                      int32_t{3}};
    {
        Runtime first;
        // No frame runs in this scope, so r0 to r2 stay in the bridge's queue when the runtime
        // ends.
        c->CallVoid("sendFromThreadAndWait", args);
    }  // ends with its delivery still queued
    Runtime second;
    auto* recorder = Node::Create("ZorvSdkCallback")->AddComponent<Recorder>();
    c->CallVoid("sendFromThreadAndWait", args);
    second.RunFrames(2);
    EXPECT_EQ(recorder->received, (std::vector<std::string>{"r0", "r1", "r2", "r0", "r1", "r2"}));
}

}  // namespace
}  // namespace Engine
