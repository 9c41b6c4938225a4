#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Math.h"

namespace Engine {

class Component;
class Node;
struct Sprite;
class TemplateAsset;
class TemplateParseContext;

// An object reference written in a template: a node of the template, a component on one of its
// nodes, or an asset address. Resolved when the template is instantiated.
struct TemplateRef {
    enum class Kind { None, Node, Component, Asset };
    Kind kind = Kind::None;
    int node = -1;          // index into the template's nodes (Node, Component)
    std::string component;  // registered type name (Component)
    std::string address;    // asset address (Asset)
};

// Resolves template references while one copy of a template is being built.
class TemplateLinker {
public:
    virtual ~TemplateLinker() = default;
    virtual Node* NodeAt(int index) const = 0;
    // The first component of that registered type on the node; null when it has none.
    virtual Component* ComponentAt(int index, const std::string& type) const = 0;
    // A loaded asset by address; null when no loaded label holds it.
    virtual AssetPtr AssetAt(const std::string& address) const = 0;

    // The sprite of that name in the atlas `atlas` refers to; null, and `fault` says why, when the
    // atlas is not loaded or has no such sprite.
    std::shared_ptr<const Sprite> SpriteAt(const TemplateRef& atlas, const std::string& sprite, std::string& fault) const;
};

// Where a component was written: its template's file and the JSON path of its entry
// ("/root/children/0/components/1").
struct ComponentSource {
    std::string file;
    std::string path;
    // The fault at one of the component's properties.
    AssetError At(const std::string& property, std::string message) const;
};

// What one component entry of a template said, checked at load time. Instantiation turns it into
// a live component in two steps: Create on every node first, then Link, so that a reference may
// name a component of a node that comes later in the tree.
class ComponentRecipe {
public:
    virtual ~ComponentRecipe() = default;
    // Adds the component to `node` and applies its plain properties. The node is not yet active.
    virtual Component* Create(Node& node) const = 0;
    // Resolves references; every component of the copy exists by now.
    virtual void Link(Component& /*component*/, const TemplateLinker& /*linker*/) const {}
    // The faults Link would meet with the assets `linker` holds (a sprite its atlas lacks, a faulty
    // animation set), found before any copy is made. Link logs the same faults when it meets them;
    // `--check-assets` collects them. The linker answers asset lookups only.
    virtual void CheckLinks(const TemplateLinker& /*linker*/, const ComponentSource& /*where*/,
                            std::vector<AssetError>& /*errors*/) const {}
};

// Reads one component's "properties" object while a template loads. Every read records its JSON
// path, a wrong type or value becomes an error naming it, and keys nobody read are reported as
// unknown properties (a typo would otherwise be silently dropped).
class PropertyReader {
public:
    PropertyReader(const nlohmann::json& properties, std::string path, TemplateParseContext& context);

    bool Has(const std::string& key) const;
    bool Bool(const std::string& key, bool fallback);
    int Int(const std::string& key, int fallback);
    float Float(const std::string& key, float fallback);
    std::string String(const std::string& key, const std::string& fallback);
    Vec2 ReadVec2(const std::string& key, Vec2 fallback);
    Color ReadColor(const std::string& key, Color fallback);
    // A number that stays finite as a float (1e999 and 1e300 do not); false for anything else.
    static bool FiniteNumber(const nlohmann::json& value, float& out);
    // The raw value (null when absent); the caller checks it and reports through Fail.
    const nlohmann::json* Raw(const std::string& key);
    // An object reference: {"node": "path"}, {"node": "path", "component": "Type"} or {"asset": "label/name"}.
    // Node paths are relative to the template's root ("" is the root itself).
    TemplateRef Reference(const nlohmann::json& value, const std::string& path);

    void Fail(const std::string& path, const std::string& message);
    // Path of a key of this object.
    std::string PathOf(const std::string& key) const;
    // Reports the keys nobody read; called by the loader once the type's parser returns.
    void ReportUnread();
    TemplateParseContext& Context() { return _context; }

private:
    const nlohmann::json& _properties;
    std::string _path;
    TemplateParseContext& _context;
    std::set<std::string> _read;
};

// Component types that templates may name. The engine cannot know the framework's or the game's
// components, so each registers itself by name with a parser for its properties. Parsers run on
// loader threads and must not touch the scene.
class ComponentRegistry {
public:
    // Returns a recipe, or null after reporting the fault through the reader.
    using Parser = std::function<std::shared_ptr<const ComponentRecipe>(PropertyReader&)>;

    static ComponentRegistry& Global();

    void Register(const std::string& type, Parser parser);
    bool Contains(const std::string& type) const;
    Parser Find(const std::string& type) const;
    std::vector<std::string> Types() const;

private:
    mutable std::shared_mutex _mutex;
    std::map<std::string, Parser> _parsers;
};

// A recipe for a component type whose only state is set by a plain function (no references).
template <class T>
class SimpleRecipe final : public ComponentRecipe {
public:
    explicit SimpleRecipe(std::function<void(T&)> apply = {}) : _apply(std::move(apply)) {}
    Component* Create(Node& node) const override;

private:
    std::function<void(T&)> _apply;
};

}  // namespace Engine

#include "engine/core/Node.h"

template <class T>
Engine::Component* Engine::SimpleRecipe<T>::Create(Node& node) const {
    T* c = node.AddComponent<T>();
    if (_apply) _apply(*c);
    return c;
}
