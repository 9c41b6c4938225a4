#pragma once

namespace Game {

// Points the main window's lucky-wheel, sign-in and final-reward operations at their popups.
// The start-up sequence calls it once, before the window opens.
void ConnectEconomyPopups();

}  // namespace Game
