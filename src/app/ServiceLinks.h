#pragma once

#include <functional>
#include <optional>

#include "player/UserBusiness.h"

namespace Game {

// The player manager's business reads, answered by Vendor: the balance (at once and on every
// "sync_amount"), whether the business features are open, and the server's date.
class VendorUserBusiness final : public UserBusiness {
public:
    void SetMoneyHandler(std::function<void(float money)> handler) override { _handler = std::move(handler); }
    void FetchMoney() override;
    bool IsOpenBusiness() override;
    std::optional<Engine::DateTime> ServerDate() override;

private:
    std::function<void(float)> _handler;
};

// Joins the subsystems that meet only through seams, so that none of their folders depends on
// another: the player manager reads the business through Vendor, and the SDK layer's hooks read
// the player record, the configuration and the UI manager's toast, and the host's own toast
// messages open the UI manager's toast. The start-up sequence calls it before the managers' Init;
// a blank package skips the business side.
void ConnectServices();

}  // namespace Game
