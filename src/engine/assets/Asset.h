#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class AssetKind { Template, SpriteAtlas, AudioClip, JsonData };

const char* AssetKindName(AssetKind kind);

// One loaded asset. Assets are immutable once loaded and shared between the label that holds
// them and whoever looked them up, so a loader thread can build them without touching the scene.
class Asset {
public:
    Asset(AssetKind kind, std::string name, std::string label, std::string file)
        : _kind(kind), _name(std::move(name)), _label(std::move(label)), _file(std::move(file)) {}
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    AssetKind Kind() const { return _kind; }
    // The file name without its extensions: "window_success" for "window_success.template.json".
    const std::string& Name() const { return _name; }
    const std::string& Label() const { return _label; }
    // Path of the main file relative to the asset root ("uipanel/window_success/window_success.template.json").
    const std::string& File() const { return _file; }

private:
    AssetKind _kind;
    std::string _name;
    std::string _label;
    std::string _file;
};

using AssetPtr = std::shared_ptr<const Asset>;

// Why an asset did not load: the file (relative to the asset root), the JSON path inside it
// ("/nodes/0/components/1/properties/alpha", empty when the fault is not at one place) and what is wrong.
struct AssetError {
    std::string file;
    std::string jsonPath;
    std::string message;

    // "uipanel/a.template.json: /nodes/0/name: expected a string"
    std::string Text() const;
};

// The first asset of the list named `name` that is a T; null otherwise.
template <class T>
std::shared_ptr<const T> FindAsset(const std::vector<AssetPtr>& assets, const std::string& name) {
    for (const auto& a : assets)
        if (a && a->Name() == name)
            if (auto typed = std::dynamic_pointer_cast<const T>(a)) return typed;
    return nullptr;
}

}  // namespace Engine
