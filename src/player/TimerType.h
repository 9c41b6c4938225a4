#pragma once

namespace Game {

// Labels a timer; nothing depends on it.
enum class TimerType { Default = 0, Second = 1, Energy = 2, BuffEnergy = 3, BuffCoin = 4 };

}  // namespace Game
