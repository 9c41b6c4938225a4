#pragma once

#include "framework/core/GSingleton.h"

namespace Game {

// The SDK layer's lazy singleton: the game's one singleton template under the name the layer
// uses. Derive as `class VantaSDK : public JSingleton<VantaSDK>`; a non-public constructor needs
// `friend JSingleton<VantaSDK>;`.
template <class T>
using JSingleton = GKIT::GSingleton<T>;

}  // namespace Game
