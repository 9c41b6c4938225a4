#pragma once

#include "engine/core/Math.h"

namespace Game {

// Starts opening the font and rasterizing the glyphs of the loading screen and the main window
// on threads of their own, while the game starts (Engine::TextEngine::Prepare). Call once the
// settings and the asset root are known, before anything draws text.
void PrepareStartupText(Engine::Vec2 screen);

}  // namespace Game
