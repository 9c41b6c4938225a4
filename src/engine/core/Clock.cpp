/*
 * Gives the time as UTC milliseconds, from the system or from a simulated value, and converts
 * between that count and calendar fields. One shared state holds the mode, the simulated time and
 * an optional fixed offset; Set and Advance act only after Simulate. Local uses a single reading
 * for both the offset and the conversion, so the two cannot disagree.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace Engine {
namespace {

struct ClockState {
    bool simulated = false;
    // A double, so that parts of a millisecond add up: two steps of 0.0166 s read as 33 ms, where
    // whole milliseconds would give 32.
    double simulatedMs = 0;
    std::optional<int> offsetMinutes;
};

ClockState& State() {
    static ClockState state;
    return state;
}

// Days since 1970-01-01 for a civil date, and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Subtracting 399 first makes the division round down for
    // negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March to July have 153 days, and the pattern repeats every five months. For 1970-01-01 this
    // gives 306, doe is 135080, and 4 * 146097 + 135080 - 719468 is 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months since March: 0 is March and 10 is January, hence the two cases for the month and the
    // year's correction below.
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Rounds down where plain division rounds toward zero: -1 ms falls on day -1, at 23:59:59.999,
// rather than on day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int64_t Clock::UtcMilliseconds() {
    auto& s = State();
    if (s.simulated) return static_cast<int64_t>(std::floor(s.simulatedMs));
    // The one place that reads the system's wall clock.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

DateTime Clock::Local() {
    const int64_t now = UtcMilliseconds();
    return FromUtcMilliseconds(now, LocalOffsetMinutes(now));
}

DateTime Clock::Utc() { return FromUtcMilliseconds(UtcMilliseconds(), 0); }

void Clock::UseSystem() { State().simulated = false; }

void Clock::Simulate(int64_t startUtcMilliseconds) {
    State().simulated = true;
    State().simulatedMs = static_cast<double>(startUtcMilliseconds);
}

bool Clock::IsSimulated() { return State().simulated; }

void Clock::Set(int64_t utcMilliseconds) {
    if (State().simulated) State().simulatedMs = static_cast<double>(utcMilliseconds);
}

void Clock::Advance(double seconds) {
    if (State().simulated && seconds > 0) State().simulatedMs += seconds * 1000.0;
}

void Clock::SetUtcOffsetMinutes(std::optional<int> minutes) { State().offsetMinutes = minutes; }

int Clock::LocalOffsetMinutes(int64_t utcMilliseconds) {
    if (State().offsetMinutes) return *State().offsetMinutes;
    const std::time_t t = static_cast<std::time_t>(FloorDiv(utcMilliseconds, 1000));
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    // tm_gmtoff is in seconds east of UTC and includes daylight saving, so the offset depends on
    // the instant asked about.
    return static_cast<int>(local.tm_gmtoff / 60);
}

DateTime Clock::FromUtcMilliseconds(int64_t utcMilliseconds, int offsetMinutes) {
    const int64_t ms = utcMilliseconds + static_cast<int64_t>(offsetMinutes) * 60000;
    const int64_t days = FloorDiv(ms, 86400000);
    const int64_t msOfDay = ms - days * 86400000;
    DateTime dt;
    CivilFromDays(days, dt.year, dt.month, dt.day);
    dt.hour = static_cast<int>(msOfDay / 3600000);
    dt.minute = static_cast<int>(msOfDay / 60000 % 60);
    dt.second = static_cast<int>(msOfDay / 1000 % 60);
    dt.millisecond = static_cast<int>(msOfDay % 1000);
    dt.dayOfYear = static_cast<int>(days - DaysFromCivil(dt.year, 1, 1)) + 1;
    // days % 7 can be as low as -6, and adding 11 keeps the sum positive: day 0 gives 4, day -1
    // gives 3, a Wednesday.
    dt.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    return dt;
}

int64_t Clock::ToUtcMilliseconds(int year, int month, int day, int hour, int minute, int second, int offsetMinutes) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const int64_t local = ((days * 24 + hour) * 60 + minute) * 60 + second;
    return (local - static_cast<int64_t>(offsetMinutes) * 60) * 1000;
}

}  // namespace Engine
