#pragma once

namespace Game {

// Joins the features that sit on the board and the main window to them: the first-run guides on
// the board's guide events, the settings behind the window's settings button, the flying bird,
// the ticker and its toggle on their window nodes, the agreement overlay behind the first-open
// gate, and the node avatar downloads run on. Called once at start-up, before the board exists.
void ConnectFeatures();

}  // namespace Game
