#pragma once

namespace Game {

// The layers of the screen, drawn bottom to top in this order.
enum class UILayer { Content = 0, Popup = 1, Toast = 2, Top = 3, Tutorial = 4 };

}  // namespace Game
