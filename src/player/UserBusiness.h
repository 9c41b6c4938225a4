#pragma once

#include <functional>
#include <optional>

#include "engine/core/Clock.h"

namespace Game {

// What the player manager asks of the business side at start-up. The vendor facade implements
// it and hands it over with UserMan::SetBusiness before UserMan::Init; a blank package needs
// none.
class UserBusiness {
public:
    virtual ~UserBusiness() = default;
    // Registers the handler the business side calls with every new balance (main thread).
    virtual void SetMoneyHandler(std::function<void(float money)> handler) = 0;
    // Asks for the balance now; the answer arrives through the money handler.
    virtual void FetchMoney() = 0;
    // Whether the business features are open.
    virtual bool IsOpenBusiness() = 0;
    // The server's current date; none when it is not known (the device's date is used then).
    virtual std::optional<Engine::DateTime> ServerDate() = 0;
};

}  // namespace Game
