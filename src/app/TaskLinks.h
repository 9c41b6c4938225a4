#pragma once

namespace Game {

// Joins the tasks and the withdrawal screens to the rest of the game, before any board exists:
// the task manager binds its events (when the host's task switch is on), every merged ball is
// reported to it, the main window's task button gets its view, and the balance widgets of the
// reward popups open the withdrawal popup. A second call replaces the first's subscriptions.
void ConnectTasksAndWithdrawal();

}  // namespace Game
