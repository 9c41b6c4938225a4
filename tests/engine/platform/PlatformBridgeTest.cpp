#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/MessageDelivery.h"
#include "engine/platform/SystemBrowser.h"

namespace Engine {
namespace {

TEST(JavaBridgeTest, TheDesktopBridgeFindsNoHostClass) {
    EXPECT_EQ(JavaBridge::Instance().FindClass("com.kestrel.android.zorvbusi.ZorvBusiSdk"), nullptr);
    EXPECT_EQ(JavaBridge::Instance().FindClass(""), nullptr);
}

// Answers one value whatever is asked, to check the typed calls.
class OneAnswer : public JavaClass {
public:
    explicit OneAnswer(std::optional<JavaValue> v) : _value(std::move(v)) {}
    const std::string& Name() const override { return _name; }
    // The typed calls below all end up here, so the value given to the constructor decides what
    // each of them has to convert.
    std::optional<JavaValue> CallStatic(std::string_view, std::span<const JavaValue>, JavaType) override { return _value; }
    std::optional<int32_t> GetStaticInt(std::string_view) override { return std::nullopt; }
    std::optional<std::string> GetStaticString(std::string_view) override { return std::nullopt; }

private:
    std::string _name = "One";
    std::optional<JavaValue> _value;
};

TEST(JavaBridgeTest, TypedCallsAnswerTheDefaultForAFailedOrMistypedCall) {
    OneAnswer failed(std::nullopt);
    EXPECT_EQ(failed.CallInt("m"), 0);
    EXPECT_FALSE(failed.CallBool("m"));
    EXPECT_EQ(failed.CallLong("m"), 0);
    EXPECT_EQ(failed.CallString("m"), "");
    OneAnswer text(JavaValue{std::string("7")});
    EXPECT_EQ(text.CallInt("m"), 0);  // a string is not an int
    EXPECT_EQ(text.CallString("m"), "7");
    // 2^40 needs more than 32 bits, so CallLong gives it back whole while CallInt falls back to
    // its default.
    OneAnswer big(JavaValue{int64_t{1} << 40});
    EXPECT_EQ(big.CallLong("m"), int64_t{1} << 40);
    EXPECT_EQ(big.CallInt("m"), 0);
}

class Recorder : public Component, public MessageReceiver {
public:
    bool ReceiveMessage(std::string_view method, const std::string& text) override {
        // The return value tells the delivery whether this receiver knows the method; a false from
        // a node's sole receiver makes Deliver fail.
        if (method != "callback") return false;
        received.push_back(text);
        return true;
    }
    std::vector<std::string> received;
};

TEST(MessageDeliveryTest, DeliversToTheNamedRootsReceivers) {
    Runtime runtime;
    Node* node = Node::Create("ZorvSdkCallback");
    auto* a = node->AddComponent<Recorder>();
    auto* b = node->AddComponent<Recorder>();
    // Delivery goes on after the first receiver accepts: both components on the node get the text.
    EXPECT_TRUE(MessageDelivery::Deliver("ZorvSdkCallback", "callback", "{}"));
    EXPECT_EQ(a->received, std::vector<std::string>{"{}"});
    EXPECT_EQ(b->received, std::vector<std::string>{"{}"});
}

TEST(MessageDeliveryTest, MissingObjectOrMethodIsLoggedAndDropped) {
    Runtime runtime;
    LogCapture log;
    EXPECT_FALSE(MessageDelivery::Deliver("Nobody", "callback", "x"));
    Node* node = Node::Create("Plain");
    node->AddComponent<Recorder>();
    EXPECT_FALSE(MessageDelivery::Deliver("Plain", "other", "x"));
    Node* gone = Node::Create("Gone");
    gone->AddComponent<Recorder>();
    gone->Destroy();
    // No frame has run since Destroy, so a node stops receiving as soon as it is marked for
    // removal.
    EXPECT_FALSE(MessageDelivery::Deliver("Gone", "callback", "x"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Nobody"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "other"));
}

TEST(SystemBrowserTest, OnlyPlainWebAddressesAreAllowed) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://legal.plumory.example/plumory/privacy.html", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG/a", true},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"-https://a", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemBrowser::IsAllowedUrl(c.url), c.allowed) << c.url;
}

TEST(SystemBrowserTest, OpenUsesTheInjectedLauncherAndRefusesBadAddresses) {
    std::vector<std::string> launched;
    // The launcher outlives this test and refers to a local vector, so it must be replaced before
    // the function returns.
    SystemBrowser::SetLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    LogCapture log;
    EXPECT_TRUE(SystemBrowser::Open("https://example.org/x"));
    EXPECT_FALSE(SystemBrowser::Open("file:///etc/passwd"));
    // The list still holds one entry: the file address was turned down before the launcher was
    // called.
    EXPECT_EQ(launched, std::vector<std::string>{"https://example.org/x"});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "only http and https"));
    // For an allowed address the launcher's own result is what Open returns.
    SystemBrowser::SetLauncher([](const std::string&) { return false; });
    EXPECT_FALSE(SystemBrowser::Open("https://example.org/x"));
    SystemBrowser::SetLauncher(nullptr);
}

}  // namespace
}  // namespace Engine
