#pragma once

#include <string>
#include <string_view>

namespace Game {

// Amounts of yuan as the reward screens show them. A host may send anything: an amount that is
// not a number shows as 0 and one beyond kMaxShownMoney is held at it, so no screen ever reads
// "NaN" or "∞" or runs out of its frame.
struct MoneyText {
    static constexpr double kMaxShownMoney = 99999999.99;

    static double Shown(double value);
    static float Shown(float value);
    // "1.50": two decimals, no group separators.
    static std::string F2(double value);
    // A ready-made amount text from the host: kept when it is an ordinary number, replaced by its
    // two-decimal form when it is one out of range, and cut to a length that fits otherwise.
    static std::string FromHost(std::string_view text);
};

}  // namespace Game
