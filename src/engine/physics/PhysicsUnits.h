#pragma once

#include <box2d/b2_math.h>

#include "engine/core/Math.h"

namespace Engine {

// The board is measured in units, Box2D in metres. Every value crosses here, so nothing
// else in the engine or the game ever sees metres.
inline constexpr float kUnitsPerMetre = 100.0f;
inline constexpr float kMetresPerUnit = 1.0f / kUnitsPerMetre;

inline b2Vec2 ToMetres(Vec2 units) { return {units.x * kMetresPerUnit, units.y * kMetresPerUnit}; }
inline float ToMetres(float units) { return units * kMetresPerUnit; }
inline Vec2 ToUnits(const b2Vec2& metres) { return {metres.x * kUnitsPerMetre, metres.y * kUnitsPerMetre}; }
inline float ToUnits(float metres) { return metres * kUnitsPerMetre; }

}  // namespace Engine
