/*
 * Counts down against the wall clock: Start derives an end date from the start date, and Update
 * compares it with the current time. The start date comes from the shared record, so a new timer
 * over an old record resumes its countdown. Set duration before Start or RefreshStartDate, since
 * both derive the end date from it.
 */
#include "player/BaseTimer.h"

#include "engine/core/Clock.h"
#include "config/TextFormat.h"

namespace Game {
namespace {

bool NotStarted(int64_t date) { return Engine::Clock::FromUtcMilliseconds(date).year <= 1970; }

}  // namespace

BaseTimer::BaseTimer() = default;

BaseTimer::BaseTimer(std::shared_ptr<TimerData> data) : _data(std::move(data)) {
    if (_data) _startDate = _data->StartDate();
}

BaseTimer::BaseTimer(const std::string& id) : BaseTimer(std::make_shared<TimerData>(id)) {}

const std::string& BaseTimer::ID() const {
    static const std::string kNone;
    return _data ? _data->id : kNone;
}

bool BaseTimer::IsTriggered() const {
    // The product is 64-bit because an int would overflow above 2,147,483 seconds, about 24 days.
    return Engine::Clock::UtcMilliseconds() >= _startDate + int64_t{duration} * 1000;
}

void BaseTimer::Start() {
    if (NotStarted(_startDate)) _startDate = Engine::Clock::UtcMilliseconds();
    _endDate = _startDate + int64_t{duration} * 1000;
    _isRunning = true;
}

void BaseTimer::RefreshStartDate() {
    _startDate = Engine::Clock::UtcMilliseconds();
    _endDate = _startDate + int64_t{duration} * 1000;
    if (_data) _data->SetStartDate(_startDate);
}

void BaseTimer::Update() {
    if (!_isRunning) return;
    if (Engine::Clock::UtcMilliseconds() >= _endDate) {
        if (_isLoop) {
            // Restarting first lets OnTrigger see the new end date; an overrun of several
            // durations still gives one trigger.
            RefreshStartDate();
            if (OnTrigger) OnTrigger(*this);
        } else {
            if (OnComplete) OnComplete(*this);
            _isRunning = false;
        }
    }
    if (OnUpdate) OnUpdate(*this);
}

std::string BaseTimer::GetCountDownString(const std::string& format) const {
    return TextFormat::TimeSpan(_endDate - Engine::Clock::UtcMilliseconds(), format);
}

int64_t BaseTimer::GetTriggerTimes(int64_t endTime) {
    // The fallback stays in duration and avoids dividing by zero; with it, 400 seconds give 400 /
    // 180 = 2.
    if (duration <= 0) duration = kFallbackDuration;
    const int64_t seconds = (endTime - _startDate) / 1000;  // truncated towards zero
    return seconds / duration;
}

}  // namespace Game
