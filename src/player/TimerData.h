#pragma once

#include <cstdint>
#include <string>

namespace Game {

// A timer's record: its id and start date. A record that was never started holds the date of
// 1 January 1970 and is stamped with the current time by its first reader.
class TimerData {
public:
    TimerData() = default;
    explicit TimerData(std::string timerId) : id(std::move(timerId)) {}

    std::string id;

    // UTC milliseconds of the start date; stamps the record with now when it was never started.
    int64_t StartDate();
    void SetStartDate(int64_t utcMilliseconds) { _startDate = utcMilliseconds; }
    bool IsStamped() const;
    // The stored value, without stamping.
    int64_t RawStartDate() const { return _startDate; }

private:
    int64_t _startDate = 0;  // 1970-01-01 00:00
};

}  // namespace Game
