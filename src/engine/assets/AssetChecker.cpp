/*
 * Loads the label folders under an asset root and gathers their faults into one report instead of
 * stopping at the first. Check works in two passes: the first loads each label by itself and
 * unpacks its atlas pages, the second follows references between assets and runs the caller's
 * rules, which need the whole set. In the second pass CheckedAssets answers lookups by address; it
 * only refers to the map of loaded labels, so the map must outlive it.
 */
#include "engine/assets/AssetChecker.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/assets/Address.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TemplateAsset.h"

namespace fs = std::filesystem;

namespace Engine {

// Writes `name` only when the label is found. The returned pointer leads into the map.
const std::vector<AssetPtr>* CheckedAssets::LabelOf(const std::string& address, std::string& name) const {
    const auto a = Address::Parse(address);
    if (!a) return nullptr;
    auto it = _labels.find(a->label);
    if (it == _labels.end()) return nullptr;
    name = a->name;
    return &it->second;
}

AssetPtr CheckedAssets::Find(const std::string& address) const { return Find<Asset>(address); }

AssetCheckReport AssetChecker::Check(const fs::path& root, const std::vector<std::string>& required,
                                     const std::vector<AssetRule>& rules) {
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
    // The binary search below needs sorted names, and the order of a directory listing is
    // unspecified, so this also keeps the report's order stable.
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
        // The game unpacks a page when it first draws it; damage inside is found here at once.
        for (const auto& asset : contents.assets)
            if (const auto* atlas = dynamic_cast<const SpriteAtlas*>(asset.get()); atlas && atlas->Page()) {
                std::string why;
                if (!atlas->Page()->Unpack(&why))
                    report.errors.push_back(AssetError{atlas->File(), "/page", "cannot decode the page \"" +
                                                                                  atlas->PageFile() + "\": " + why});
            }
        // Moved last, because the count and the page check above still read the list.
        loaded[label] = std::move(contents.assets);
    }
    // A reference to an asset of another label can only be checked once every label is read.
    const CheckedAssets checked(loaded);
    const TemplateAsset::AssetLookup lookup = [&](const std::string& address) { return checked.Find(address); };
    std::vector<AssetError> later;
    for (const auto& [label, assets] : loaded)
        for (const auto& asset : assets)
            if (auto t = std::dynamic_pointer_cast<const TemplateAsset>(asset)) {
                // An asset of any kind satisfies a reference here, since the lookup goes by label
                // and name alone.
                for (const auto& address : t->AssetReferences())
                    if (!checked.Find(address))
                        later.push_back(AssetError{t->File(), "", "refers to the asset \"" + address + "\", which does not exist"});
                t->CheckLinks(lookup, later);
            }
    for (const auto& rule : rules) rule(checked, later);
    // An animation set that several templates use is reported once.
    std::set<std::string> seen;
    // The whole text is the key, so two different faults of one file both stay. Only faults of the
    // second pass are compared with each other.
    for (auto& e : later)
        if (seen.insert(e.Text()).second) report.errors.push_back(std::move(e));
    return report;
}

}  // namespace Engine
