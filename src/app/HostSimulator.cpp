#include "app/HostSimulator.h"

#if PLUMORY_HOST_SIM

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/JniJavaBridge.h"

namespace Game {

bool StartHostSimulator(Engine::Runtime& runtime, std::optional<uint64_t> seed) {
    // The jars are built beside the game; PLUMORY_JAVA_DIR points elsewhere for an installed copy.
    const char* dirEnv = std::getenv("PLUMORY_JAVA_DIR");
    const std::filesystem::path dir = dirEnv && *dirEnv ? std::filesystem::path(dirEnv) : std::filesystem::path(PLUMORY_JAVA_DIR);
    Engine::JniJavaBridge::DesktopOptions options;
    options.classPath = {dir / "plumory-bridge.jar", dir / "host-sim.jar"};
    for (const auto& jar : options.classPath) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(jar, ec)) {
            Engine::Log::Error("Host simulator: " + jar.string() + " is missing; playing without a host");
            return false;
        }
    }
    // The data directory is the game's: the host's state file sits beside the save file.
    options.vmOptions.push_back("-Dplumory.dataDir=" + Engine::DataDirectory::Get().string());
    if (seed) options.vmOptions.push_back("-Dplumory.seed=" + std::to_string(*seed));
    std::string error;
    Engine::JniJavaBridge* bridge = Engine::JniJavaBridge::StartDesktop(options, &error);
    if (!bridge) {
        Engine::Log::Error("Host simulator: " + error + "; playing without a host");
        return false;
    }
    std::shared_ptr<Engine::JavaClass> control = bridge->FindClass("com.plumory.hostsim.HostControl");
    if (!control || !bridge->MessagesRegistered()) {
        Engine::Log::Error("Host simulator: its classes did not load; playing without a host");
        return false;
    }
    Engine::JavaBridge::SetInstance(bridge);
    // At the end of every frame: the host's clocks move on with the game's, and what it answers
    // by then reaches the game at the start of the next frame.
    runtime.AddHook(Engine::FramePhase::Render, [control] {
        const std::vector<Engine::JavaValue> now{int64_t{Engine::Clock::UtcMilliseconds()},
                                                 static_cast<int64_t>(Engine::Time::UnscaledTime() * 1000.0)};
        control->CallVoid("advance", now);
    });
    Engine::Log::Info("Host simulator: the game talks to the simulated host (state in " +
                      (Engine::DataDirectory::Get() / "host-sim.json").string() + ")");
    return true;
}

}  // namespace Game

#else

namespace Game {

bool StartHostSimulator(Engine::Runtime&, std::optional<uint64_t>) { return false; }

}  // namespace Game

#endif
