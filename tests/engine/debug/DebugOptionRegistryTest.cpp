// The debug console's options: registration order, categories, the slider's clamping and
// step, and the strict `option` path (unknown names, out-of-range and non-finite values).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/Log.h"
#include "engine/debug/DebugOptionRegistry.h"

#if defined(PLUMORY_DEBUG_BUILD)

using Engine::DebugOption;
using Engine::DebugOptionRegistry;

namespace {

// The callbacks capture this, so the object has to stay at one address for as long as the registry
// may call them. The failure test compares against the starting values set here.
struct Options {
    int presses = 0;
    int count = 2;
    float speed = 4;
    bool on = true;

    void Register(DebugOptionRegistry& r) {
        r.AddButton("Press", "A", "按下", [this] { ++presses; });
        // A step of 0 means no snapping, which is why the slider test gets 2.5 back unchanged.
        r.AddFloat("Speed", "B", "速度", 1, 10, 0, [this] { return speed; }, [this](float v) { speed = v; });
        r.AddInt("Count", "A", "数量", 2, 1024, 2, [this] { return count; }, [this](int v) { count = v; });
        r.AddBool("On", "C", "开关", [this] { return on; }, [this](bool v) { on = v; });
    }
};

class Registry : public ::testing::Test {
protected:
    void SetUp() override { options.Register(registry); }
    DebugOptionRegistry registry;
    Options options;
    std::string error;
    std::optional<double> read;
};

}  // namespace

// Category "A" comes from Press and is met again at Count, which adds no second entry, so four
// options give three categories.
TEST_F(Registry, ListsMembersInRegistrationOrderAndCategoriesByFirstMember) {
    std::vector<std::string> names;
    for (const DebugOption& m : registry.Members()) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Press", "Speed", "Count", "On"}));
    EXPECT_EQ(registry.Categories(), (std::vector<std::string>{"A", "B", "C"}));
    const DebugOption* count = registry.Find("Count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->kind, DebugOption::Kind::Int);
    EXPECT_EQ(count->displayName, "数量");
    EXPECT_EQ(count->min, 2);
    EXPECT_EQ(count->max, 1024);
    EXPECT_EQ(count->step, 2);
}

// The first registration wins: the second call returns false, logs the clash and leaves Press in
// "A".
TEST_F(Registry, ASecondMemberOfTheSameNameIsLeftOut) {
    Engine::LogCapture log;
    EXPECT_FALSE(registry.AddButton("Press", "Z", "again", [] {}));
    EXPECT_EQ(registry.Members().size(), 4u);
    EXPECT_EQ(registry.Find("Press")->category, "A");
    EXPECT_TRUE(log.Contains("'Press' is registered already"));
}

TEST_F(Registry, TheSliderClampsIntoRangeSnapsToTheStepAndRefusesWhatIsNotFinite) {
    const DebugOption& speed = *registry.Find("Speed");
    const DebugOption& count = *registry.Find("Count");
    struct Case {
        const DebugOption* member;
        double in;
        double out;
    } cases[] = {
        {&speed, 11, 10}, {&speed, -3, 1}, {&speed, 2.5, 2.5},
        {&count, 5000, 1024}, {&count, 0, 2}, {&count, 7, 8}, {&count, 1023, 1024}, {&count, 9.4, 10},
    };
    // Out-of-range values are clamped and still count as success: 5000 becomes 1024 and 0 becomes
    // 2. Count then snaps to its step of 2: 9.4 goes to 10, and 7, halfway between 6 and 8, goes
    // up to 8.
    for (const Case& c : cases) {
        EXPECT_TRUE(DebugOptionRegistry::SetFromSlider(*c.member, c.in)) << c.member->name << " " << c.in;
        EXPECT_DOUBLE_EQ(c.member->get(), c.out) << c.member->name << " " << c.in;
    }
    // Infinity is refused as well, not clamped to an end of the range, by the slider path and by
    // Run alike.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(DebugOptionRegistry::SetFromSlider(speed, bad));
        EXPECT_FALSE(registry.Run("Speed", bad, &read, &error));
        EXPECT_NE(error.find("finite"), std::string::npos) << error;
    }
    // 2.5 is what the last Speed row of the table above left behind, so reordering those rows
    // changes the number expected here.
    EXPECT_DOUBLE_EQ(speed.get(), 2.5) << "a refused value changes nothing";
}

// Without a value Run presses a button or reads an option; with one it sets the option. 10 and
// 1024 are the upper ends, which the ranges include.
TEST_F(Registry, RunPressesSetsAndReads) {
    EXPECT_TRUE(registry.Run("Press", std::nullopt, &read, &error)) << error;
    EXPECT_EQ(options.presses, 1);
    EXPECT_FALSE(read);
    EXPECT_TRUE(registry.Run("Speed", 10, &read, &error)) << error;
    EXPECT_EQ(options.speed, 10);
    EXPECT_TRUE(registry.Run("Speed", std::nullopt, &read, &error)) << error;
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(*read, 10);
    EXPECT_TRUE(registry.Run("Count", 1024, &read, &error)) << error;
    EXPECT_EQ(options.count, 1024);
    EXPECT_TRUE(registry.Run("On", 0, &read, &error)) << error;
    EXPECT_FALSE(options.on);
}

// Where the slider would clamp 10.5 to 10, Run reports an error and leaves the option as it was.
// The messages are compared whole, so a change of wording or number format fails here.
TEST_F(Registry, RunFailsClearlyAndChangesNothing) {
    struct Case {
        const char* name;
        std::optional<double> value;
        const char* reason;
    } cases[] = {
        {"Nope", std::nullopt, "no option is named 'Nope'"},
        {"Speed", 10.5, "Speed takes 1 to 10, got 10.5 (out of range)"},
        {"Speed", 0, "Speed takes 1 to 10, got 0 (out of range)"},
        {"Count", 2048, "Count takes 2 to 1024, got 2048 (out of range)"},
        {"Count", 3.5, "Count takes a whole number, got 3.5"},
        {"On", 2, "On is a switch: 0 or 1, got 2"},
        {"Press", 1, "Press is a button and takes no value"},
    };
    for (const Case& c : cases) {
        // Cleared so that a case without a message shows an empty string, not the reason of the
        // case before.
        error.clear();
        EXPECT_FALSE(registry.Run(c.name, c.value, &read, &error)) << c.name;
        EXPECT_EQ(error, c.reason);
    }
    EXPECT_EQ(options.presses, 0);
    EXPECT_EQ(options.speed, 4);
    EXPECT_EQ(options.count, 2);
    EXPECT_TRUE(options.on);
}

#else

// GoogleTest does not let TEST and TEST_F share a suite name; this one can be called Registry
// because the fixture of that name is in the other branch of the #if.
TEST(Registry, ReleaseBuildsHaveNoOptions) { EXPECT_FALSE(Engine::IsDebugBuild()); }

#endif
