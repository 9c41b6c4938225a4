#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Engine {

// Validates an asset root the way the game will load it: every label folder, every asset in
// it, and every asset address a template refers to.
struct AssetCheckReport {
    size_t labels = 0;
    size_t assets = 0;  // assets that loaded
    std::vector<AssetError> errors;
    bool Ok() const { return errors.empty(); }
};

class AssetChecker {
public:
    // Checks every folder under `root` as a label; a label of `required` that is missing is an error.
    static AssetCheckReport Check(const std::filesystem::path& root, const std::vector<std::string>& required);
};

}  // namespace Engine
