/*
 * Gives each kind of reward a fixed number from 1 to 5 and a text name.
 */
#pragma once

namespace Game {

// What a props reward popup grants.
enum class RewardType { Hammer = 1, Bomb = 2, Cash = 3, CashOut = 4, Money = 5 };

inline const char* RewardTypeName(RewardType type) {
    switch (type) {
        case RewardType::Hammer: return "Hammer";
        case RewardType::Bomb: return "Bomb";
        case RewardType::Cash: return "Cash";
        case RewardType::CashOut: return "CashOut";
        case RewardType::Money: return "Money";
    }
    // Reached only by a value outside the enum, such as a number cast to it.
    return "Hammer";
}

}  // namespace Game
