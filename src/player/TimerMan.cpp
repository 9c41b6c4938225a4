/*
 * Keeps the list of timers and ticks the running ones from the session's second event. Each timer
 * is built over a record that UserMan already holds or that is made new for the id, and SetupTimer
 * lists the timer and passes the record to UserMan. Init comes before any timer is made, since it
 * empties the list and subscribes the tick; Shutdown undoes the subscription.
 */
#include "player/TimerMan.h"

#include <algorithm>

#include "player/SessionMan.h"
#include "player/UserMan.h"

namespace Game {

void TimerMan::Init() {
    if (!_subscribed) {
        SessionMan::OnSecondEvent.Add(SessionMan::SecondHandler::Member(this, &TimerMan::OnSecond));
        _subscribed = true;
    }
    _timerList.clear();
    _timerList.reserve(std::max<size_t>(10, UserMan::Instance().Timers().size()));
}

void TimerMan::Shutdown() {
    // Remove matches by equality, so a delegate rebuilt from the same object and method finds the
    // one Init added.
    SessionMan::OnSecondEvent.Remove(SessionMan::SecondHandler::Member(this, &TimerMan::OnSecond));
    _subscribed = false;
    _timerList.clear();
}

TimerMan::TimerPtr TimerMan::SetupTimer(const std::shared_ptr<TimerData>& data) {
    // The constructor stamps an unstarted record, so UserMan receives it with a start date.
    auto timer = std::make_shared<BaseTimer>(data);
    _timerList.push_back(timer);
    UserMan::Instance().AddTimerData(data);
    return timer;
}

std::shared_ptr<TimerData> TimerMan::RecordFor(const std::string& id) {
    if (auto existing = UserMan::Instance().GetTimerData(id)) return existing;
    return std::make_shared<TimerData>(id);
}

TimerMan::TimerPtr TimerMan::CreateTimer(const std::string& id, int duration, BaseTimer::Callback updateHandle,
                                         BaseTimer::Callback complete, TimerType type) {
    auto& man = Instance();
    auto timer = man.SetupTimer(man.RecordFor(id));
    timer->duration = duration;
    timer->SetType(type);
    timer->OnComplete = std::move(complete);
    timer->OnUpdate = std::move(updateHandle);
    // Comes last because Start takes the end date from duration; a reused record whose time is
    // already up completes on the next tick.
    timer->Start();
    return timer;
}

// The timer comes back stopped and not looping: OnTrigger needs SetIsLoop(true) and Start from the
// caller.
TimerMan::TimerPtr TimerMan::CreateTriggerTimer(const std::string& id, int duration, BaseTimer::Callback triggerHandle,
                                                BaseTimer::Callback updateHandle, TimerType type) {
    auto& man = Instance();
    auto timer = man.SetupTimer(man.RecordFor(id));
    timer->duration = duration;
    timer->SetType(type);
    timer->OnTrigger = std::move(triggerHandle);
    timer->OnUpdate = std::move(updateHandle);
    return timer;
}

TimerMan::TimerPtr TimerMan::GetTimer(const std::string& id) const {
    // With several timers over one id, the earliest made is returned.
    for (const auto& t : _timerList)
        if (t->ID() == id) return t;
    return nullptr;
}

TimerMan::TimerPtr TimerMan::GetTimer(const std::string& id, int duration, BaseTimer::Callback triggerHandle,
                                      TimerType type) {
    auto record = UserMan::Instance().GetTimerData(id);
    if (!record) return nullptr;
    // Each call lists another timer over the stored record and leaves it stopped.
    auto timer = SetupTimer(record);
    timer->duration = duration;
    timer->SetType(type);
    timer->OnTrigger = std::move(triggerHandle);
    return timer;
}

TimerMan::TimerPtr TimerMan::GetTimer(const std::string& id, int duration, BaseTimer::Callback updateHandle,
                                      BaseTimer::Callback complete, TimerType type) {
    auto record = UserMan::Instance().GetTimerData(id);
    if (!record) return nullptr;
    auto timer = SetupTimer(record);
    timer->duration = duration;
    timer->SetType(type);
    timer->OnUpdate = std::move(updateHandle);
    timer->OnComplete = std::move(complete);
    return timer;
}

void TimerMan::OnSecond(float /*delta*/) {
    // A timer made by a callback joins at the next tick.
    const auto snapshot = _timerList;
    // Checking at each timer's turn skips one that an earlier callback stopped in this same tick.
    for (const auto& t : snapshot)
        if (t->IsRunning()) t->Update();
}

}  // namespace Game
