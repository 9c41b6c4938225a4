#pragma once

namespace Game {

// Makes the game's widgets known to templates: "UIButton" (the button's properties plus
// "isZoom", "distant" and "clickDistant") and "UITextLabel" (no properties; it works on the
// node's Text). Safe to call more than once.
void RegisterWidgetComponents();

}  // namespace Game
