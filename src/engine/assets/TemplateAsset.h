#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace Engine {

class Node;

// One node of a template, as authored.
struct TemplateNode {
    struct ComponentEntry {
        std::string type;
        std::shared_ptr<const ComponentRecipe> recipe;
        std::string path;  // JSON path of the entry, for faults found later
    };

    std::string name;
    bool active = true;
    int parent = -1;
    std::vector<int> children;
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{}, sizeDelta{};
    float rotation = 0;
    Vec3 scale{1, 1, 1};
    std::vector<ComponentEntry> components;
    std::vector<std::string> componentTypes;  // the authored type names, while the template is read
};

// A template: a hand-written JSON node tree (docs/templates.md) checked at load time and copied
// into the scene on demand.
class TemplateAsset final : public Asset {
public:
    using AssetLookup = std::function<AssetPtr(const std::string& address)>;

    // Checks and reads a template document. Nothing when it has faults; every fault goes to
    // `errors` with the file and its JSON path.
    static std::shared_ptr<TemplateAsset> Parse(const nlohmann::json& document, std::string name, std::string label,
                                                std::string file, std::vector<AssetError>& errors);

    // Builds a copy under `parent` (a scene root when null) and returns its root node. The copy
    // becomes active only once every node and component exists and every reference is resolved,
    // so components wake up in a complete tree. `lookup` resolves asset references.
    Node* Instantiate(Node* parent, const AssetLookup& lookup = {}) const;

    // The faults a copy would meet when linking against the assets `lookup` finds (every
    // component's ComponentRecipe::CheckLinks), in the order of the tree.
    void CheckLinks(const AssetLookup& lookup, std::vector<AssetError>& errors) const;

    const std::vector<TemplateNode>& Nodes() const { return _nodes; }
    size_t NodeCount() const { return _nodes.size(); }
    // Asset addresses the template refers to (the checker makes sure they exist).
    const std::vector<std::string>& AssetReferences() const { return _assetRefs; }

private:
    friend class TemplateParseContext;
    using Asset::Asset;

    std::vector<TemplateNode> _nodes;  // depth first, the root at 0
    std::vector<std::string> _assetRefs;
};

// The state of one template being read: its file, the node tree read so far and the faults.
class TemplateParseContext {
public:
    TemplateParseContext(std::string file, std::vector<TemplateNode>& nodes, std::vector<std::string>& assetRefs)
        : _file(std::move(file)), _nodes(nodes), _assetRefs(assetRefs) {}

    void Fail(const std::string& jsonPath, const std::string& message);
    bool Failed() const { return !_errors.empty(); }
    std::vector<AssetError>& Errors() { return _errors; }
    const std::string& File() const { return _file; }

    // The node at a path of child names below the root ("" is the root); -1 when there is none.
    int FindNode(const std::string& path) const;
    bool NodeHasComponent(int node, const std::string& type) const;
    void NoteAssetReference(const std::string& address) { _assetRefs.push_back(address); }

    // JSON pointer of a child key or index.
    static std::string Join(const std::string& path, const std::string& key);
    static std::string Join(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

private:
    std::string _file;
    std::vector<TemplateNode>& _nodes;
    std::vector<std::string>& _assetRefs;
    std::vector<AssetError> _errors;
};

}  // namespace Engine
