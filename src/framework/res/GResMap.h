#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace GKIT {

// The loaded assets of one label, in the order the asset system returned them.
class GResMap {
public:
    GResMap(std::string label, std::vector<Engine::AssetPtr> loaded) : name(std::move(label)), objects(std::move(loaded)) {}

    std::string name;
    std::vector<Engine::AssetPtr> objects;

    // The first object of that name that is a T; assets of other kinds with the name are passed over.
    template <class T>
    std::shared_ptr<const T> Find(const std::string& assetName) const {
        return Engine::FindAsset<T>(objects, assetName);
    }
};

}  // namespace GKIT
