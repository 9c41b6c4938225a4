#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Engine {

// Validates an asset root the way the game will load it: every label folder, every asset in
// it, every asset address a template refers to, and what each template's components will link
// to when it is copied (sprites, animation sets, clips).
struct AssetCheckReport {
    size_t labels = 0;
    size_t assets = 0;  // assets that loaded
    std::vector<AssetError> errors;
    bool Ok() const { return errors.empty(); }
};

// Every asset the checker read, by label, for the checks the game adds on top (its configuration,
// the bindings its views need).
class CheckedAssets {
public:
    explicit CheckedAssets(const std::map<std::string, std::vector<AssetPtr>>& labels) : _labels(labels) {}

    // The first asset of the address's label with its name, of any kind; null when there is none.
    AssetPtr Find(const std::string& address) const;
    // The first one that is a T, as the game's lookups find it.
    template <class T>
    std::shared_ptr<const T> Find(const std::string& address) const;
    const std::map<std::string, std::vector<AssetPtr>>& Labels() const { return _labels; }

private:
    const std::vector<AssetPtr>* LabelOf(const std::string& address, std::string& name) const;
    const std::map<std::string, std::vector<AssetPtr>>& _labels;
};

// A check of the game's own, run once every label is read; faults go to the list.
using AssetRule = std::function<void(const CheckedAssets&, std::vector<AssetError>&)>;

class AssetChecker {
public:
    // Checks every folder under `root` as a label; a label of `required` that is missing is an
    // error. Then every rule runs over what was read.
    static AssetCheckReport Check(const std::filesystem::path& root, const std::vector<std::string>& required,
                                  const std::vector<AssetRule>& rules = {});
};

template <class T>
std::shared_ptr<const T> CheckedAssets::Find(const std::string& address) const {
    std::string name;
    const auto* assets = LabelOf(address, name);
    return assets ? FindAsset<T>(*assets, name) : nullptr;
}

}  // namespace Engine
