#pragma once

namespace Game {

// Lets templates name the physics components the board is made of: Rigidbody2D,
// CircleCollider2D, BoxCollider2D and EdgeCollider2D. Safe to call more than once.
void RegisterPhysicsComponentTypes();

}  // namespace Game
