/*
 * Checks calendar conversion in both directions and a simulated clock that advances with the
 * runtime's frames. The clock is global state, so a test that simulates it does so through a guard
 * object that puts the system clock and offset back.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"

using namespace Engine;

namespace {
// Restoring in the destructor also covers a test that leaves early, so a later test never inherits
// the simulated time.
struct SimulatedClock {
    SimulatedClock(int64_t start, int offsetMinutes) {
        Clock::Simulate(start);
        Clock::SetUtcOffsetMinutes(offsetMinutes);
    }
    ~SimulatedClock() {
        Clock::UseSystem();
        Clock::SetUtcOffsetMinutes(std::nullopt);
    }
};
}  // namespace

TEST(Clock, CivilDatesAndDayOfYear) {
    struct Case {
        int y, m, d, dayOfYear, dayOfWeek;
    };
    // Weekdays count from Sunday as 0, so Thursday 1 January 1970 gives 4. Days of the year start
    // at 1: 29 February is 31 + 29 = 60.
    for (const Case& c : {Case{1970, 1, 1, 1, 4}, Case{2024, 2, 29, 60, 4}, Case{2024, 12, 31, 366, 2},
                          Case{2026, 12, 23, 357, 3}, Case{2000, 3, 1, 61, 3}, Case{1969, 12, 31, 365, 3}}) {
        const int64_t ms = Clock::ToUtcMilliseconds(c.y, c.m, c.d, 13, 45, 30);
        const DateTime dt = Clock::FromUtcMilliseconds(ms);
        EXPECT_EQ(dt.year, c.y);
        EXPECT_EQ(dt.month, c.m);
        EXPECT_EQ(dt.day, c.d);
        EXPECT_EQ(dt.hour, 13);
        EXPECT_EQ(dt.minute, 45);
        EXPECT_EQ(dt.second, 30);
        EXPECT_EQ(dt.dayOfYear, c.dayOfYear) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(dt.dayOfWeek, c.dayOfWeek) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(Clock, SimulatedClockMovesWithFramesAndLocalOffset) {
    // 23:59:59 UTC on 31 December; eight hours ahead it is already the next year locally.
    SimulatedClock clock(Clock::ToUtcMilliseconds(2026, 12, 31, 23, 59, 59), 8 * 60);
    EXPECT_EQ(Clock::Utc().dayOfYear, 365);
    EXPECT_EQ(Clock::Local().year, 2027);
    EXPECT_EQ(Clock::Local().dayOfYear, 1);
    EXPECT_EQ(Clock::Local().hour, 7);

    Runtime rt;
    // 120 frames of 1/60 s add two seconds, taking 23:59:59 to 00:00:01 of the next year.
    rt.RunFrames(120, 1.0 / 60);
    EXPECT_EQ(Clock::Utc().year, 2027);
    EXPECT_EQ(Clock::Utc().second, 1);

    // The last argument is the offset in minutes of the given time, so local midnight here is
    // 16:00 UTC on 31 May.
    Clock::Set(Clock::ToUtcMilliseconds(2026, 6, 1, 0, 0, 0, 8 * 60));
    EXPECT_EQ(Clock::Local().month, 6);
    EXPECT_EQ(Clock::Local().hour, 0);
}
