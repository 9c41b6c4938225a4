#pragma once

#include "engine/ui/Graphic.h"

namespace Engine {

class ParticleSystem;
class TrailRenderer;

// The geometry of the effects, in world space: a quad per live particle (its size, rotation and
// colour, the system's sprite) and a ribbon through a trail's points (its width and colour at each).
void BuildParticleMesh(const ParticleSystem& system, UIMesh& mesh);
void BuildTrailMesh(const TrailRenderer& trail, UIMesh& mesh);

}  // namespace Engine
