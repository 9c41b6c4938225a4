#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "player/TimerData.h"
#include "player/TimerType.h"

namespace Game {

// A countdown to a wall-clock date, so it stays right across pauses of the application. A
// looping timer restarts at every end and calls OnTrigger; a one-shot timer calls OnComplete
// once and stops. Dates are UTC milliseconds of Engine::Clock.
class BaseTimer {
public:
    static constexpr const char* COUNTDOWN_FORMAT_MMSS = "mm\\:ss";
    static constexpr const char* COUNTDOWN_FORMAT_HHMMSS = "hh\\:mm\\:ss";
    static constexpr const char* TIME_STAMP_FMT = "yyyy-MM-dd hh:mm:ss";
    // A timer without a positive duration counts trigger times in steps of this many seconds.
    static constexpr int kFallbackDuration = 180;

    using Callback = std::function<void(BaseTimer&)>;

    BaseTimer();
    explicit BaseTimer(std::shared_ptr<TimerData> data);
    explicit BaseTimer(const std::string& id);
    virtual ~BaseTimer() = default;

    Callback OnTrigger;
    Callback OnComplete;
    Callback OnUpdate;
    int duration = 0;  // seconds

    const std::string& ID() const;
    bool IsLoop() const { return _isLoop; }
    void SetIsLoop(bool loop) { _isLoop = loop; }
    TimerType Type() const { return _type; }
    void SetType(TimerType type) { _type = type; }
    bool IsRunning() const { return _isRunning; }
    const std::shared_ptr<TimerData>& Data() const { return _data; }
    int64_t StartDate() const { return _startDate; }
    int64_t EndDate() const { return _endDate; }
    bool IsTriggered() const;

    // Stamps an unstarted timer with now, then runs until its end.
    void Start();
    void Stop() { _isRunning = false; }
    // Starts the countdown again from now and writes the new start into the record.
    void RefreshStartDate();
    // One tick: ends the countdown when its date has come, then reports the tick.
    virtual void Update();
    // The time left, in a custom time-span format (components only).
    std::string GetCountDownString(const std::string& format) const;
    // Whole durations from the start date to `endTime` (UTC milliseconds).
    int64_t GetTriggerTimes(int64_t endTime);

private:
    bool _isLoop = false;
    bool _isRunning = false;
    TimerType _type = TimerType::Default;
    std::shared_ptr<TimerData> _data;
    int64_t _startDate = 0;
    int64_t _endDate = 0;
};

}  // namespace Game
