#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>

#include "app/AssetCheck.h"
#include "app/CommandLine.h"
#include "app/ComponentTypes.h"
#include "app/GameAutomation.h"
#include "app/GameEntry.h"
#include "app/HostSimulator.h"
#include "app/StartupText.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/Screenshot.h"
#include "engine/automation/ScriptParser.h"
#include "engine/automation/ScriptStream.h"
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
#include "engine/platform/Window.h"
#include "engine/render/text/TextEngine.h"


namespace {
void OnSignal(int) { Engine::App::Interrupt(); }

// A local date-time as UTC milliseconds, with the time zone's offset at that moment.
int64_t LocalToUtcMilliseconds(const Engine::DateTime& local) {
    using Engine::Clock;
    const int64_t asUtc = Clock::ToUtcMilliseconds(local.year, local.month, local.day, local.hour, local.minute, local.second);
    int64_t guess = asUtc;
    // Twice, so that a date next to a daylight-saving change takes the offset of its own side.
    for (int i = 0; i < 2; ++i) {
        Clock::Simulate(guess);
        const Engine::DateTime l = Clock::Local(), u = Clock::Utc();
        const int64_t offset = Clock::ToUtcMilliseconds(l.year, l.month, l.day, l.hour, l.minute, l.second) -
                               Clock::ToUtcMilliseconds(u.year, u.month, u.day, u.hour, u.minute, u.second);
        guess = asUtc - offset;
    }
    return guess;
}

// The script's text, from a file or standard input.
std::optional<std::string> ReadScript(const std::string& source, std::string* error) {
    if (source == "-") {
        std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        if (std::cin.bad()) {
            *error = "cannot read standard input";
            return std::nullopt;
        }
        return text;
    }
    std::string why;
    auto text = Engine::Files::ReadAll(source, &why);
    if (!text) *error = "cannot read '" + source + "'" + (why.empty() ? "" : ": " + why);
    return text;
}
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

    // The whole script is checked before anything runs: a bad line costs no frame.
    std::vector<Engine::ScriptCommand> script;
    Engine::ScriptParser::Options parseOptions;
    parseOptions.states = Game::GameAutomation::StateNames();
    // An interactive run checks each line as it arrives instead.
    std::unique_ptr<Engine::ScriptStream> stream;
    if (options.interactive) {
        stream = std::make_unique<Engine::ScriptStream>(std::cin, parseOptions);
    } else if (options.script) {
        std::string error;
        const auto text = ReadScript(*options.script, &error);
        if (!text) {
            std::fprintf(stderr, "plumory: --script %s\n", error.c_str());
            return 2;
        }
        auto checked = Engine::ScriptParser::Parse(*text, parseOptions);
        if (!checked.Ok()) {
            std::fprintf(stderr, "plumory: script line %d: %s\n", checked.errorLine, checked.error.c_str());
            return 2;
        }
        script = std::move(checked.commands);
    }
    if (options.assetsDir && !Game::UseAssetRoot(*options.assetsDir)) return 1;

    if (options.dataDir) Engine::DataDirectory::Set(*options.dataDir);
    std::string error;
    if (!Engine::Files::EnsureDirectory(Engine::DataDirectory::Get(), &error)) {
        std::fprintf(stderr, "plumory: %s\n", error.c_str());
        return 1;
    }
    // Saves killed before their rename leave temporary files behind; a start clears them away.
    for (const auto& file : Engine::Files::RemoveStaleTemporaries(Engine::DataDirectory::Get()))
        Engine::Log::Info("Files: removed " + file.string() + ", left behind by a save that did not finish");
    Engine::Settings::OpenInstance(Engine::DataDirectory::Get() / Engine::Settings::kFileName);
    if (options.seed) {
        Engine::Random::Global().Seed(*options.seed);
        Engine::Random::Effects().Seed(*options.seed);
    }
    if (!options.fontFile) {
        // The font is looked for, and the first screens' glyphs drawn, while the game starts.
        Game::PrepareStartupText({static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)});
    } else {
        Engine::TextEngine::OpenInstance(
            Engine::FontSource::FromSettings(Engine::Settings::Instance(), *options.fontFile));
        // The file asked for, not a fallback found some other way.
        if (!Engine::TextEngine::Instance().HasFont() || Engine::TextEngine::Instance().Font().path != *options.fontFile) {
            std::fprintf(stderr, "plumory: --font %s: not a font file that can be opened\n", options.fontFile->c_str());
            return 2;
        }
    }
    if (options.now) Engine::Clock::Simulate(LocalToUtcMilliseconds(*options.now));
    else if (options.headless) Engine::Clock::Simulate(Engine::Clock::UtcMilliseconds());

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

    std::unique_ptr<Game::GameAutomation> automation;
    std::unique_ptr<Engine::AutomationDriver> driver;
    if (options.script) {
        automation = std::make_unique<Game::GameAutomation>();
        Engine::AutomationDriver::Options driverOptions;
        driverOptions.errorPrefix = "plumory: ";
        driverOptions.waitForLoads = options.headless;
        driverOptions.stream = stream.get();
        if (!options.headless)
            driverOptions.screenshot = [&app](const std::string& file, std::string* why) {
                return app.GetRenderer() && Engine::WriteScreenshot(*app.GetRenderer(), file, why);
            };
        if (Engine::Window* window = app.GetWindow())
            driverOptions.key = [window](const std::string& key, std::string* why) { return window->PushKey(key, why); };
        driver = std::make_unique<Engine::AutomationDriver>(app.GetRuntime(), std::move(script), automation.get(),
                                                            std::move(driverOptions));
    }

#if PLUMORY_HOST_SIM
    Game::StartHostSimulator(app.GetRuntime(), options.seed);
#endif
    // The start scene: its entry object runs the start-up sequence.
    Game::GameEntry::Instance();
    // A scripted headless run starts with nothing loading, so that its frames repeat exactly.
    if (driver && options.headless) Engine::Assets::Instance().WaitIdle();
    int code = app.Run();
    // Stopped by a signal or the window before the script was through.
    if (driver && !driver->Finished()) {
        std::fprintf(stderr, "plumory: stopped before the script's end\n");
        if (code == 0) code = 1;
    }
    Engine::AppEvents::RaiseQuit();
    // Loads and downloads still running would complete on a frame loop that is about to go.
    Engine::Assets::Instance().Shutdown();
    Engine::Http::Instance().Shutdown();
    if (Engine::Settings::Instance().Dirty()) Engine::Settings::Instance().Save();
    return code;
}
