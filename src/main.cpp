#include <csignal>
#include <cstdio>

#include "app/AssetCheck.h"
#include "app/CommandLine.h"
#include "app/ComponentTypes.h"
#include "app/GameEntry.h"
#include "engine/platform/AppEvents.h"
#include "engine/assets/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Version.h"
#include "engine/net/Http.h"
#include "engine/platform/App.h"
#include "engine/render/text/TextEngine.h"


namespace {
void OnSignal(int) { Engine::App::Interrupt(); }
}  // namespace

int main(int argc, char** argv) {
    const auto parsed = Game::CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Ok()) {
        std::fprintf(stderr, "plumory: %s\nTry 'plumory --help'.\n", parsed.error.c_str());
        return 2;
    }
    const Game::CommandLine& options = parsed.options;
    Game::RegisterComponentTypes();
    if (options.help) {
        std::fputs(Game::CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("plumory %s\n", Engine::kVersion);
        return 0;
    }
    if (options.checkAssets) return Game::RunAssetCheck(*options.checkAssets);
    if (options.assetsDir && !Game::UseAssetRoot(*options.assetsDir)) return 1;

    if (options.dataDir) Engine::DataDirectory::Set(*options.dataDir);
    std::string error;
    if (!Engine::Files::EnsureDirectory(Engine::DataDirectory::Get(), &error)) {
        std::fprintf(stderr, "plumory: %s\n", error.c_str());
        return 1;
    }
    Engine::Settings::OpenInstance(Engine::DataDirectory::Get() / Engine::Settings::kFileName);
    if (options.seed) Engine::Random::Global().Seed(*options.seed);
    if (options.fontFile) {
        Engine::TextEngine::OpenInstance(
            Engine::FontSource::FromSettings(Engine::Settings::Instance(), *options.fontFile));
        // The file asked for, not a fallback found some other way.
        if (!Engine::TextEngine::Instance().HasFont() || Engine::TextEngine::Instance().Font().path != *options.fontFile) {
            std::fprintf(stderr, "plumory: --font %s: not a font file that can be opened\n", options.fontFile->c_str());
            return 2;
        }
    }
    if (options.headless) Engine::Clock::Simulate(Engine::Clock::UtcMilliseconds());

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Engine::App::Options appOptions;
    appOptions.headless = options.headless;
    appOptions.screenWidth = options.screenWidth;
    appOptions.screenHeight = options.screenHeight;
    appOptions.frames = options.frames;
    if (options.screenshot) appOptions.screenshot = *options.screenshot;
    Engine::App app(appOptions);
    if (!app.Start(&error)) {
        std::fprintf(stderr, "plumory: %s\n", error.c_str());
        return 1;
    }
    Engine::Log::Info(std::string("Plumory ") + Engine::kVersion + (options.headless ? " (headless)" : "") +
                      ", data in " + Engine::DataDirectory::Get().string());

    // The start scene: its entry object runs the start-up sequence.
    Game::GameEntry::Instance();
    const int code = app.Run();
    Engine::AppEvents::RaiseQuit();
    // Loads and downloads still running would complete on a frame loop that is about to go.
    Engine::Assets::Instance().Shutdown();
    Engine::Http::Instance().Shutdown();
    if (Engine::Settings::Instance().Dirty()) Engine::Settings::Instance().Save();
    return code;
}
