#include <csignal>
#include <cstdio>
#include <thread>

#include "app/CommandLine.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/Version.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = Game::CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Ok()) {
        std::fprintf(stderr, "plumory: %s\nTry 'plumory --help'.\n", parsed.error.c_str());
        return 2;
    }
    const Game::CommandLine& options = parsed.options;
    if (options.help) {
        std::fputs(Game::CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("plumory %s\n", Engine::kVersion);
        return 0;
    }

    if (options.dataDir) Engine::DataDirectory::Set(*options.dataDir);
    std::string error;
    if (!Engine::Files::EnsureDirectory(Engine::DataDirectory::Get(), &error)) {
        std::fprintf(stderr, "plumory: %s\n", error.c_str());
        return 1;
    }
    Engine::Settings::OpenInstance(Engine::DataDirectory::Get() / Engine::Settings::kFileName);
    if (options.seed) Engine::Random::Global().Seed(*options.seed);
    if (options.headless) Engine::Clock::Simulate(Engine::Clock::UtcMilliseconds());

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Engine::Runtime runtime;
    Engine::Log::Info(std::string("Plumory ") + Engine::kVersion + (options.headless ? " (headless)" : "") +
                      ", data in " + Engine::DataDirectory::Get().string());
    if (!options.headless) Engine::Log::Info("This build has no window yet; the frame loop runs until interrupted");

    const int64_t frames = options.frames.value_or(-1);
    constexpr double kStep = Engine::Time::kFixedDeltaTime;
    auto last = std::chrono::steady_clock::now();
    for (int64_t i = 0; (frames < 0 || i < frames) && !g_interrupted && !runtime.QuitRequested(); ++i) {
        if (options.headless) {
            runtime.Frame(kStep);
            continue;
        }
        // Real time: frames paced at 60 a second, each as long as it really took.
        const auto now = std::chrono::steady_clock::now();
        runtime.Frame(std::chrono::duration<double>(now - last).count());
        last = now;
        std::this_thread::sleep_until(now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(kStep)));
    }

    if (Engine::Settings::Instance().Dirty()) Engine::Settings::Instance().Save();
    return runtime.QuitRequested() ? runtime.ExitCode() : 0;
}
