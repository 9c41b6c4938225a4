#include "engine/assets/AssetChecker.h"

#include <algorithm>
#include <map>

#include "engine/assets/Address.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/TemplateAsset.h"

namespace fs = std::filesystem;

namespace Engine {

AssetCheckReport AssetChecker::Check(const fs::path& root, const std::vector<std::string>& required) {
    AssetCheckReport report;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        report.errors.push_back(AssetError{root.string(), "", "no asset root folder here"});
        return report;
    }
    std::vector<std::string> labels;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && !name.empty() && name[0] != '.') labels.push_back(name);
        else if (entry.is_regular_file() && !name.empty() && name[0] != '.')
            report.errors.push_back(AssetError{name, "", "a file outside every label folder"});
    }
    std::sort(labels.begin(), labels.end());
    for (const auto& r : required)
        if (!std::binary_search(labels.begin(), labels.end(), r))
            report.errors.push_back(AssetError{r, "", "the label folder \"" + r + "\" is missing"});

    std::map<std::string, std::vector<AssetPtr>> loaded;
    for (const auto& label : labels) {
        LabelContents contents = AssetLoader::LoadLabel(root, label);
        ++report.labels;
        if (!contents.found) report.errors.push_back(AssetError{label, "", contents.failure});
        report.assets += contents.assets.size();
        report.errors.insert(report.errors.end(), contents.errors.begin(), contents.errors.end());
        loaded[label] = std::move(contents.assets);
    }
    // A reference to an asset of another label can only be checked once every label is read.
    for (const auto& [label, assets] : loaded)
        for (const auto& asset : assets)
            if (auto t = std::dynamic_pointer_cast<const TemplateAsset>(asset))
                for (const auto& address : t->AssetReferences()) {
                    const auto a = Address::Parse(address);
                    auto it = a ? loaded.find(a->label) : loaded.end();
                    if (it == loaded.end() || !FindAsset<Asset>(it->second, a->name))
                        report.errors.push_back(AssetError{t->File(), "", "refers to the asset \"" + address + "\", which does not exist"});
                }
    return report;
}

}  // namespace Engine
