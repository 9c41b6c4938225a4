#pragma once

#include <cstdint>
#include <optional>

namespace Engine {
class Runtime;
}

namespace Game {

// Desktop play against the host simulator (a build with PLUMORY_HOST_SIM): starts the Java VM
// with the simulator's jar, makes it the bridge the device wrappers call, and drives the
// simulator's clocks from the frames. Call before the start scene. False, with one line saying
// why, when it cannot: the game then plays with every host class missing. In other builds it
// does nothing and answers false.
bool StartHostSimulator(Engine::Runtime& runtime, std::optional<uint64_t> seed);

}  // namespace Game
