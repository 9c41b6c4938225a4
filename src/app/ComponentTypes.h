#pragma once

namespace Game {

// Makes every component type known to templates: the engine's UI, animation and audio
// components, the framework's binder and clickable, and the game's widgets. The game and the
// asset checker both call it, so a template the checker accepts is one the game can build. Safe
// to call more than once.
void RegisterComponentTypes();

}  // namespace Game
