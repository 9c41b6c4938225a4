/*
 * Checks a process-wide table that maps event names to ordered lists of callbacks. Tests bind
 * callbacks, send an event with or without data, and compare a journal the callbacks write to,
 * which shows both what ran and in which order. Release finds a binding by equality, so much of
 * the behaviour rests on when two callbacks count as equal. The other cases cover changes made
 * during a send, names without callbacks, and exceptions.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/GEvent.h"

using namespace GKIT;

namespace {

struct Listener {
    std::vector<std::string>* journal;
    std::string tag;
    // Writes the bare tag when the event carries no data, otherwise the tag, a colon and the text,
    // as in "a:x". Data of a type other than std::string makes the cast throw.
    void OnEvent(const std::any& data) {
        journal->push_back(tag + (data.has_value() ? ":" + std::any_cast<std::string>(data) : std::string()));
    }
    void OnPlain() { journal->push_back(tag + "!"); }
};

// Each test uses its own names: the table lives for the whole process.
class GEventTest : public ::testing::Test {
protected:
    // Adds the running test's name, as tests leave bindings behind that would otherwise run in a
    // later test using the same base name.
    std::string Name(const char* base) { return std::string(base) + "#" + ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(GEventTest, SameCallbackTwiceRunsTwiceAndReleasesOneBindingAtATime) {
    const std::string hammer = Name("Hammer");
    Listener a{&journal, "a"};
    GEvent::Bind(hammer, EventCallback::Member(&a, &Listener::OnEvent));
    GEvent::Bind(hammer, EventCallback::Member(&a, &Listener::OnEvent));
    GEvent::Send(hammer, std::string("x"));
    EXPECT_EQ(journal, (std::vector<std::string>{"a:x", "a:x"}));

    // A callback built afresh from the same object and method equals the bound one, so the caller
    // need not keep the original.
    GEvent::Release(hammer, EventCallback::Member(&a, &Listener::OnEvent));
    EXPECT_TRUE(GEvent::Has(hammer));
    EXPECT_EQ(GEvent::Count(hammer), 1u);
    GEvent::Release(hammer, EventCallback::Member(&a, &Listener::OnEvent));
    // Releasing the last binding removes the name too.
    EXPECT_FALSE(GEvent::Has(hammer));
}

// Starts from the order a, b, a, a!. Taking out the last equal entry leaves a, b, a!, whereas
// taking out the first would leave b, a, a!.
TEST_F(GEventTest, ReleaseRemovesTheLastEqualBindingOnly) {
    const std::string e = Name("Bomb");
    Listener a{&journal, "a"}, b{&journal, "b"};
    GEvent::Bind(e, EventCallback::Member(&a, &Listener::OnEvent));
    GEvent::Bind(e, EventCallback::Member(&b, &Listener::OnEvent));
    GEvent::Bind(e, EventCallback::Member(&a, &Listener::OnEvent));
    GEvent::Bind(e, EventCallback::Member(&a, &Listener::OnPlain));
    // Another owner, or another method of the same owner, is a different callback.
    GEvent::Release(e, EventCallback::Member(&a, &Listener::OnEvent));
    // Nothing equal is bound, because "b" was bound with its other method, so this changes
    // nothing.
    GEvent::Release(e, EventCallback::Member(&b, &Listener::OnPlain));
    GEvent::Send(e);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a!"}));

    // A lambda is equal to its own copies only.
    journal.clear();
    EventCallback lambda = [this](const std::any&) { journal.push_back("lambda"); };
    GEvent::Bind(e, lambda);
    // The same code written again makes a different callback, so the count stays at 3 + 1 = 4
    // until the bound object itself is released.
    GEvent::Release(e, EventCallback([this](const std::any&) { journal.push_back("lambda"); }));
    EXPECT_EQ(GEvent::Count(e), 4u);
    GEvent::Release(e, lambda);
    EXPECT_EQ(GEvent::Count(e), 3u);
}

// A send works on the list as it stood at the start. The list grows from first, second to first,
// late, and then by another late with each further send.
TEST_F(GEventTest, SendRunsASnapshotInBindingOrder) {
    const std::string e = Name("OpenTask");
    EventCallback late = [this](const std::any&) { journal.push_back("late"); };
    EventCallback second = [this](const std::any&) { journal.push_back("second"); };
    // The callbacks bound or released here are captured by reference, so this event may be sent
    // only while the test body is running. From the second send on, the release finds nothing and
    // has no effect.
    EventCallback first = [&, e](const std::any&) {
        journal.push_back("first");
        GEvent::Bind(e, late);        // counts from the next send
        GEvent::Release(e, second);   // likewise
    };
    GEvent::Bind(e, first);
    GEvent::Bind(e, second);
    GEvent::Send(e);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
    journal.clear();
    GEvent::Send(e);
    // The late binding from the first send runs; the one this send made waits for the next.
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "late"}));
    journal.clear();
    GEvent::Send(e);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "late", "late"}));
}

TEST_F(GEventTest, UnknownNamesAndEmptyCallbacks) {
    const std::string never = Name("never");
    // Sending or releasing an unknown name does nothing and must not create it, as the check below
    // shows.
    GEvent::Send(never, 1);
    GEvent::Release(never, EventCallback([](const std::any&) {}));
    EXPECT_FALSE(GEvent::Has(never));

    // An empty callback makes the name present with nothing to run.
    const std::string empty = Name("empty");
    // Presence and count are separate: the name exists, yet no callback is counted and a send runs
    // nothing.
    GEvent::Bind(empty, EventCallback());
    EXPECT_TRUE(GEvent::Has(empty));
    EXPECT_EQ(GEvent::Count(empty), 0u);
    GEvent::Send(empty);
    // Names compare exactly.
    EXPECT_FALSE(GEvent::Has(Name("EMPTY")));
}

// The exception passes through Send unchanged. What ran before it stays done, and the third
// callback is not reached.
TEST_F(GEventTest, AFailingCallbackStopsTheSendAndReachesTheSender) {
    const std::string e = Name("usermoneyevent");
    GEvent::Bind(e, EventCallback([this](const std::any&) { journal.push_back("one"); }));
    GEvent::Bind(e, EventCallback([](const std::any&) { throw std::runtime_error("boom"); }));
    GEvent::Bind(e, EventCallback([this](const std::any&) { journal.push_back("three"); }));
    EXPECT_THROW(GEvent::Send(e), std::runtime_error);
    EXPECT_EQ(journal, std::vector<std::string>{"one"});
}
