#pragma once

namespace Engine {

// Makes the animation components known to templates by name: "Animator", "SkeletonAnimation",
// "ParticleSystem", "TrailRenderer" (properties in docs/animation.md). Safe to call more than once.
void RegisterAnimationComponents();

}  // namespace Engine
