#pragma once

#include <vector>

#include "Recipe.h"

namespace Tools {

// Renders a recipe to mono samples in [-1, 1]. The same recipe always gives the same samples:
// noise comes from a seeded generator of our own, never from the standard distributions whose
// output differs between libraries.
class Synth {
public:
    static std::vector<float> Render(const Recipe& recipe);
};

}  // namespace Tools
