/*
 * Puts the "[QV] " prefix before each text and hands it to the engine's logger, building no string
 * while Enabled is off.
 */
#include "sdk/Log.h"

#include <string>

#include "engine/core/Log.h"

namespace Game {

void Log::D(std::string_view text) {
    if (Enabled) Engine::Log::Debug("[QV] " + std::string(text));
}

void Log::W(std::string_view text) {
    if (Enabled) Engine::Log::Warning("[QV] " + std::string(text));
}

void Log::E(std::string_view text) {
    if (Enabled) Engine::Log::Error("[QV] " + std::string(text));
}

}  // namespace Game
