#pragma once

namespace Game {

// Joins the tasks and the withdrawal screens to the rest of the game, before any board exists:
// the task manager binds its events (when the host's task switch is on), every merged ball is
// reported to it, the main window's task button gets its view, and the final-reward prize (and,
// with the red packets, the reward popups' balance widget) opens the withdrawal popup. A second
// call replaces the first's subscriptions.
void ConnectTasksAndWithdrawal();

}  // namespace Game
