#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/Asset.h"

namespace Engine {

// A JSON data asset (configuration tables and the like). Key order is kept as written.
class JsonAsset final : public Asset {
public:
    JsonAsset(nlohmann::ordered_json data, std::string name, std::string label, std::string file)
        : Asset(AssetKind::JsonData, std::move(name), std::move(label), std::move(file)), _data(std::move(data)) {}

    const nlohmann::ordered_json& Data() const { return _data; }

private:
    nlohmann::ordered_json _data;
};

}  // namespace Engine
