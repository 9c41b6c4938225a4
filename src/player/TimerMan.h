#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/GSingleton.h"
#include "player/BaseTimer.h"

namespace Game {

// Named countdowns, ticked once per second by the session clock. A timer set up under an id
// whose record exists continues from that record's start date (within one run: records are not
// saved).
class TimerMan : public GKIT::GSingleton<TimerMan> {
public:
    static constexpr const char* TIMER_ID_ENERGY = "timer_energy";
    static constexpr const char* TIMER_ID_BUFFENERGY = "timer_buff_energy";
    static constexpr const char* TIMER_ID_BUFFCOIN = "timer_buff_coin";
    static constexpr const char* TIMER_ID_TIMINGMONEY = "timer_timing_Money";

    using TimerPtr = std::shared_ptr<BaseTimer>;

    void Init();
    // Unsubscribes and forgets every timer (a new run, a test).
    void Shutdown();

    // A stopped timer for the record, listed here and with the player manager.
    TimerPtr SetupTimer(const std::shared_ptr<TimerData>& data);
    // A started one-shot timer.
    static TimerPtr CreateTimer(const std::string& id, int duration, BaseTimer::Callback updateHandle,
                                BaseTimer::Callback complete, TimerType type = TimerType::Default);
    // A stopped timer that calls triggerHandle at its end.
    static TimerPtr CreateTriggerTimer(const std::string& id, int duration, BaseTimer::Callback triggerHandle,
                                       BaseTimer::Callback updateHandle, TimerType type = TimerType::Default);

    TimerPtr GetTimer(const std::string& id) const;
    // Set up again from an existing record (not started); none when there is no record.
    TimerPtr GetTimer(const std::string& id, int duration, BaseTimer::Callback triggerHandle, TimerType type);
    TimerPtr GetTimer(const std::string& id, int duration, BaseTimer::Callback updateHandle,
                      BaseTimer::Callback complete, TimerType type);

    const std::vector<TimerPtr>& Timers() const { return _timerList; }
    void OnSecond(float delta);

private:
    friend class GKIT::GSingleton<TimerMan>;
    TimerMan() = default;
    std::shared_ptr<TimerData> RecordFor(const std::string& id);

    std::vector<TimerPtr> _timerList;
    bool _subscribed = false;
};

}  // namespace Game
