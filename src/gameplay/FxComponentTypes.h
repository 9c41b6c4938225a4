#pragma once

namespace Game {

// Lets templates name the effect components: AnimatorHelper (no properties), GPoolObject (no
// properties; its pool sets the callback) and SkeletonSequence with its "Process" list of
// {"name": animation, "isLoop": bool}. Safe to call more than once.
void RegisterFxComponentTypes();

}  // namespace Game
