#include "engine/core/Random.h"

namespace Engine {

Random& Random::Global() {
    static Random instance;
    return instance;
}

}  // namespace Engine
