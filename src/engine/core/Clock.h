#pragma once

#include <cstdint>
#include <optional>

namespace Engine {

struct DateTime {
    int year = 1970;
    int month = 1;       // 1-12
    int day = 1;         // 1-31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfYear = 1;   // 1-366
    int dayOfWeek = 4;   // 0 = Sunday
};

// The wall clock. Game logic reads dates only from here. It follows the system clock, or, in
// headless runs and tests, a simulated clock that moves only with the frames (or when set).
class Clock {
public:
    static int64_t UtcMilliseconds();
    static DateTime Local();
    static DateTime Utc();

    static void UseSystem();
    static void Simulate(int64_t startUtcMilliseconds);
    static bool IsSimulated();
    // Simulated clock only; ignored while the system clock is in use.
    static void Set(int64_t utcMilliseconds);
    static void Advance(double seconds);

    // Local time is UTC plus this offset; unset, the system's time zone decides.
    static void SetUtcOffsetMinutes(std::optional<int> minutes);

    // Pure conversions, exposed for tests and for code that stores dates.
    static DateTime FromUtcMilliseconds(int64_t utcMilliseconds, int offsetMinutes = 0);
    static int64_t ToUtcMilliseconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                     int offsetMinutes = 0);

private:
    static int LocalOffsetMinutes(int64_t utcMilliseconds);
};

}  // namespace Engine
