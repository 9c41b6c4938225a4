/*
 * Checks how process-wide singletons and their scene-bound counterparts are created, kept and
 * replaced, and how logging follows the debug switch. Plain singletons are made on first access
 * and outlive the individual tests, so each of their tests has its own probe class. The
 * scene-bound kind lives on a node of the current runtime, which must therefore exist first. The
 * logging test captures lines while it overrides the debug state, and hands that state back at the
 * end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Debug.h"
#include "framework/core/GDebug.h"
#include "framework/core/GLog.h"
#include "framework/core/GSingleton.h"
#include "framework/core/GSingletonMono.h"

using namespace GKIT;

namespace {

class CountedMan : public GSingleton<CountedMan> {
public:
    // Atomic, so that a faulty double construction from several threads would still be counted
    // correctly.
    static inline std::atomic<int> made{0};
    CountedMan() { ++made; }
};

class FlakyMan : public GSingleton<FlakyMan> {
public:
    static inline int attempts = 0;
    // Counts the attempt before throwing, so the first construction fails and the second succeeds.
    FlakyMan() {
        if (++attempts == 1) throw std::runtime_error("first try fails");
    }
};

}  // namespace

namespace Game {
// Lives in a namespace so that the test can show its node is named "EntryProbe", without the
// qualifier.
class EntryProbe : public GSingletonMono<EntryProbe> {};
}  // namespace Game

// Relies on nothing else in the process having touched CountedMan, or the first check would fail.
TEST(GSingleton, MadeOnceOnFirstAccessEvenFromManyThreads) {
    EXPECT_FALSE(CountedMan::HasInstance());
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes its own element and the vector never
    // moves underneath them.
    std::vector<CountedMan*> seen(8);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &CountedMan::Instance(); });
    // The results may be read only after the joins, which make the threads' writes visible here.
    for (auto& t : threads) t.join();
    EXPECT_EQ(CountedMan::made, 1);
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
}

// A failed construction must leave no instance behind, so the next access runs the constructor
// again: two attempts in total.
TEST(GSingleton, AThrowingConstructorReachesTheCallerAndTheNextAccessRetries) {
    EXPECT_THROW(FlakyMan::Instance(), std::runtime_error);
    EXPECT_FALSE(FlakyMan::HasInstance());
    EXPECT_NO_THROW(FlakyMan::Instance());
    EXPECT_EQ(FlakyMan::attempts, 2);
}

TEST(GSingletonMono, LivesOnANamedPersistentObjectAndComesBackAfterDestruction) {
    Engine::Runtime runtime;
    Game::EntryProbe* first = Game::EntryProbe::Instance();
    ASSERT_TRUE(first);
    Engine::Node* node = first->GetNode();
    EXPECT_EQ(node->Name(), "EntryProbe");
    EXPECT_EQ(Game::EntryProbe::Instance(), first);
    EXPECT_TRUE(runtime.GetScene().IsPersistent(node));

    runtime.GetScene().Unload();
    // Lets the unload take effect before the instance is looked up again.
    runtime.Frame(1.0 / 60);
    EXPECT_EQ(Game::EntryProbe::Instance(), first) << "kept across scene changes";

    node->Destroy();
    // The destruction is carried through by this frame; the next access then has to make a new
    // component on a new root node of the same name.
    runtime.Frame(1.0 / 60);
    Game::EntryProbe* second = Game::EntryProbe::Instance();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetNode()->Name(), "EntryProbe");
    EXPECT_EQ(runtime.GetScene().FindRoot("EntryProbe"), second->GetNode());
}

TEST(GLog, WritesOneInformationLineInDebugBuildsOnly) {
    Engine::LogCapture log;
    // Forces debug on, so the lines appear whatever kind of build the tests run in.
    GDebug::OverrideForTests(true);
    GLog::M("merge", GLog::COLOR_GREEN);
    GLog::E("merge", GLog::COLOR_RED);
    GLog::D(42);
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text, "merge");
    EXPECT_EQ(log.Lines()[1].text, log.Lines()[0].text) << "every level writes the same line";
    // Even the call named E is recorded at the information level.
    EXPECT_EQ(log.Lines()[1].level, Engine::LogLevel::Info);
    EXPECT_EQ(log.Lines()[2].text, "42");

    log.Clear();
    GDebug::OverrideForTests(false);
    GLog::E("hidden");
    GLog::W("hidden");
    // Removes the override, after which the debug state must again match the engine's own build
    // setting.
    GDebug::OverrideForTests(std::nullopt);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(GDebug::IsDebug(), Engine::IsDebugBuild());
}
