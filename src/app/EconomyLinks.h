#pragma once

namespace Game {

// Joins the reward economy to the board's events, before any board exists: merges that continue
// a combo are reported to the red-packet manager (the host's answer is the combo count), a level
// win reports its target, and the withdrawal guide's progress opens the money popup with the
// guide wording; the tapped bird asks for its reward through the red-packet flow. A second call
// replaces the first's subscriptions.
void ConnectEconomy();
// Starts opening the red-packet offers that arrived before the board existed.
void StartQueuedRedPackets();

}  // namespace Game
