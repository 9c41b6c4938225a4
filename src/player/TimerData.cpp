/*
 * Stamps a record on the first read of its start date, treating any date up to the end of 1970 as
 * unstarted.
 */
#include "player/TimerData.h"

#include "engine/core/Clock.h"

namespace Game {

bool TimerData::IsStamped() const {
    return Engine::Clock::FromUtcMilliseconds(_startDate).year > 1970;
}

int64_t TimerData::StartDate() {
    if (!IsStamped()) _startDate = Engine::Clock::UtcMilliseconds();
    return _startDate;
}

}  // namespace Game
