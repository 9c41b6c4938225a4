/*
 * Holds two separately seeded generators, each built on first use.
 */
#include "engine/core/Random.h"

namespace Engine {

Random& Random::Global() {
    static Random instance;
    return instance;
}

Random& Random::Effects() {
    static Random instance(0xEFFEC7u);
    return instance;
}

}  // namespace Engine
