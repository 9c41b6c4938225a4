/*
 * Advances a shared counter as receivers come and go, so that cached receiver lists can be noticed
 * as stale.
 */
#include "engine/physics/ContactReceiver2D.h"

namespace Engine {

ContactReceiver2D::ContactReceiver2D() { ++_generation; }

ContactReceiver2D::~ContactReceiver2D() { ++_generation; }

}  // namespace Engine
