#include "app/StartupText.h"

#include "config/G.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/text/TextEngine.h"
#include "engine/ui/TemplateTexts.h"
#include "player/UserMan.h"

namespace Game {
namespace {

// The template file of an address whose folders are those of the file ("label/folder/name").
std::filesystem::path TemplateFile(const std::filesystem::path& root, const std::string& address) {
    return root / (address + ".template.json");
}

}  // namespace

void PrepareStartupText(Engine::Vec2 screen) {
    const auto root = Engine::Assets::Instance().Root();
    // A first start opens the withdrawal guide over the main window as soon as play begins; its
    // window scales in from nothing, drawing its labels at every quarter scale on the way.
    const bool guide = Engine::Settings::Instance().GetInt(UserMan::K_GUIDE_HAND_FINISHED, 0) != 1;
    Engine::TextEngine::Prepare(Engine::FontSource::FromSettings(Engine::Settings::Instance()), [root, screen, guide] {
        // What the first frames draw, in the order they draw it: the loading screen of the UI
        // root, the main window the start-up enters, the guide.
        std::vector<Engine::TemplateTexts::Source> sources{
            {root / "resources" / "UIRoot.template.json", "root_node/loading_node"},
            {TemplateFile(root, G::Address::WindowGameMain), ""}};
        if (guide) sources.push_back({TemplateFile(root, G::Address::PopupGuideWithdraw), "window", {0.25f, 0.5f, 0.75f, 1.0f}});
        std::vector<std::string> problems;
        auto texts = Engine::TemplateTexts::Read(sources, screen, &problems);
        // The loaders report a broken template when they load it; here it only costs the head start.
        for (const auto& problem : problems) Engine::Log::Debug("Text: nothing prepared from " + problem);
        return texts;
    });
}

}  // namespace Game
