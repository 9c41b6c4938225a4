#pragma once

#include <vector>

#include "framework/core/Delegate.h"
#include "framework/core/GSingleton.h"

namespace Game {

// Measures real time since start-up and, at the first frame after more than a second has
// passed, raises OnSecondEvent with the real time elapsed (the whole gap after a pause).
class SessionMan : public GKIT::GSingleton<SessionMan> {
public:
    using SecondHandler = GKIT::Delegate<float>;

    // The per-second event: handlers run in the order they were added.
    class SecondEvent {
    public:
        void Add(const SecondHandler& handler) { _handlers.push_back(handler); }
        // Removes the last binding equal to `handler`.
        void Remove(const SecondHandler& handler);
        // Handlers added or removed while raising count from the next raise. An exception from a
        // handler stops the raise and reaches the raiser.
        void Raise(float elapsed) const;
        size_t Count() const { return _handlers.size(); }
        void Clear() { _handlers.clear(); }

    private:
        std::vector<SecondHandler> _handlers;
    };
    static inline SecondEvent OnSecondEvent;

    void Init();
    // Called every frame by the entry object.
    void OnUpdate();
    double TotalRunningSec() const;

private:
    friend class GKIT::GSingleton<SessionMan>;
    SessionMan() = default;

    double _startupSec = 0;
    double _runningSec = 0;
};

}  // namespace Game
