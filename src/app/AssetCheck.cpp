#include "app/AssetCheck.h"

#include <filesystem>
#include <iostream>

#include "engine/assets/AssetChecker.h"
#include "engine/assets/Assets.h"
#include "framework/res/ResMan.h"
#include "app/ComponentTypes.h"

namespace Game {

int RunAssetCheck(const std::string& dir, std::ostream& out, std::ostream& err) {
    RegisterComponentTypes();
    std::vector<std::string> required = GKIT::ResMan::preloadKeys;
    required.push_back(Engine::Assets::kResourcesFolder);
    const Engine::AssetCheckReport report = Engine::AssetChecker::Check(dir, required);
    for (const auto& e : report.errors) err << "plumory: " << e.Text() << "\n";
    if (!report.Ok()) {
        out << "Assets in " << dir << ": " << report.errors.size() << " fault" << (report.errors.size() == 1 ? "" : "s")
            << " (" << report.assets << " assets of " << report.labels << " labels loaded)\n";
        return 1;
    }
    out << "Assets in " << dir << ": " << report.assets << " assets of " << report.labels << " labels, all good\n";
    return 0;
}

int RunAssetCheck(const std::string& dir) { return RunAssetCheck(dir, std::cout, std::cerr); }

bool UseAssetRoot(const std::string& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::cerr << "plumory: --assets " << dir << ": no such folder\n";
        return false;
    }
    Engine::Assets::Instance().SetRoot(dir);
    return true;
}

}  // namespace Game
