/*
 * Turns frame updates into a roughly one-second event, moving its reference time to now at each
 * raise, so a 5.3-second gap raises once with 5.3.
 */
#include "player/SessionMan.h"

#include "engine/core/Time.h"

namespace Game {

void SessionMan::SecondEvent::Remove(const SecondHandler& handler) {
    for (auto it = _handlers.rbegin(); it != _handlers.rend(); ++it) {
        if (*it == handler) {
            // A reverse iterator's base() is one past its element, so step on once before
            // converting.
            _handlers.erase(std::next(it).base());
            return;
        }
    }
}

void SessionMan::SecondEvent::Raise(float elapsed) const {
    const auto snapshot = _handlers;
    for (const auto& h : snapshot)
        if (h) h(elapsed);
}

void SessionMan::Init() {
    _startupSec = Engine::Time::RealtimeSinceStartup();
    _runningSec = _startupSec;
}

void SessionMan::OnUpdate() {
    const double now = Engine::Time::RealtimeSinceStartup();
    if (now - _runningSec > 1.0) {
        const float elapsed = static_cast<float>(now - _runningSec);
        // Moved before raising, so a handler that throws does not make the same gap count again.
        _runningSec = now;
        OnSecondEvent.Raise(elapsed);
    }
}

double SessionMan::TotalRunningSec() const { return Engine::Time::RealtimeSinceStartup() - _startupSec; }

}  // namespace Game
