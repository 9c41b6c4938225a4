/*
 * Turns the JSON properties of template components into typed values and keeps the table of
 * parsers by component type. The PropertyReader getters fetch through Raw, which notes the key as
 * read; a wrong value is reported to the shared parse context and the fallback returned, so
 * parsing goes on and one pass can report several faults. ReportUnread belongs after the last
 * getter. The registry's table is guarded by a reader-writer lock, so lookups can run side by
 * side.
 */
#include "engine/assets/ComponentRegistry.h"

#include <cmath>
#include <mutex>

#include "engine/assets/Address.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TemplateAsset.h"

namespace Engine {

using nlohmann::json;

namespace {

// The length must match exactly. On failure `out` may be partly written, so callers must discard
// it.
bool ReadFloats(const json& v, size_t count, float* out) {
    if (!v.is_array() || v.size() != count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!PropertyReader::FiniteNumber(v[i], out[i])) return false;
    return true;
}

}  // namespace

PropertyReader::PropertyReader(const json& properties, std::string path, TemplateParseContext& context)
    : _properties(properties), _path(std::move(path)), _context(context) {}

std::string PropertyReader::PathOf(const std::string& key) const { return TemplateParseContext::Join(_path, key); }

void PropertyReader::Fail(const std::string& path, const std::string& message) { _context.Fail(path, message); }

bool PropertyReader::Has(const std::string& key) const { return _properties.is_object() && _properties.contains(key); }

const json* PropertyReader::Raw(const std::string& key) {
    // Noted even when the key is absent or its value turns out wrong, so ReportUnread does not
    // report a known key a second time.
    _read.insert(key);
    if (!Has(key)) return nullptr;
    return &_properties.at(key);
}

bool PropertyReader::Bool(const std::string& key, bool fallback) {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        Fail(PathOf(key), "expected true or false");
        return fallback;
    }
    return v->get<bool>();
}

int PropertyReader::Int(const std::string& key, int fallback) {
    const json* v = Raw(key);
    if (!v) return fallback;
    // The JSON library stores 3.0 as a floating-point number, so it is refused although whole. The
    // range is tested in 64 bits, so 3000000000 is an error instead of being cut to a wrong int.
    if (!v->is_number_integer() || v->get<int64_t>() < INT32_MIN || v->get<int64_t>() > INT32_MAX) {
        Fail(PathOf(key), "expected a whole number");
        return fallback;
    }
    return static_cast<int>(v->get<int64_t>());
}

bool PropertyReader::FiniteNumber(const json& value, float& out) {
    if (!value.is_number()) return false;
    const float f = static_cast<float>(value.get<double>());
    // Tested after narrowing: 1e39 is finite as a double but infinite as a float. `out` is left
    // untouched on failure.
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

float PropertyReader::Float(const std::string& key, float fallback) {
    const json* v = Raw(key);
    if (!v) return fallback;
    float f = 0;
    if (!FiniteNumber(*v, f)) {
        Fail(PathOf(key), v->is_number() ? "expected a finite number" : "expected a number");
        return fallback;
    }
    return f;
}

std::string PropertyReader::String(const std::string& key, const std::string& fallback) {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        Fail(PathOf(key), "expected a string");
        return fallback;
    }
    return v->get<std::string>();
}

Vec2 PropertyReader::ReadVec2(const std::string& key, Vec2 fallback) {
    const json* v = Raw(key);
    if (!v) return fallback;
    float f[2];
    if (!ReadFloats(*v, 2, f)) {
        Fail(PathOf(key), "expected [x, y]");
        return fallback;
    }
    return {f[0], f[1]};
}

Color PropertyReader::ReadColor(const std::string& key, Color fallback) {
    const json* v = Raw(key);
    if (!v) return fallback;
    float f[4];
    if (!ReadFloats(*v, 4, f)) {
        Fail(PathOf(key), "expected [r, g, b, a]");
        return fallback;
    }
    return {f[0], f[1], f[2], f[3]};
}

// Null gives an empty reference without an error. Otherwise the result is an asset, a node or a
// component on a node, and nodes are looked up in the context, so it must already know the
// template's nodes and their components.
TemplateRef PropertyReader::Reference(const json& value, const std::string& path) {
    TemplateRef ref;
    if (value.is_null()) return ref;
    if (!value.is_object()) {
        Fail(path, "expected a reference: {\"node\": path}, {\"node\": path, \"component\": type} or {\"asset\": address}");
        return ref;
    }
    // An unknown key is reported but does not stop the reference from being resolved.
    for (const auto& [key, _] : value.items())
        if (key != "node" && key != "component" && key != "asset") Fail(TemplateParseContext::Join(path, key), "unknown reference key");
    if (value.contains("asset")) {
        const json& a = value["asset"];
        if (value.contains("node") || value.contains("component")) {
            Fail(path, "a reference names either an asset or a node, not both");
            return ref;
        }
        if (!a.is_string() || !Address::Parse(a.get<std::string>())) {
            Fail(TemplateParseContext::Join(path, "asset"), "expected an asset address \"label/.../name\"");
            return ref;
        }
        ref.kind = TemplateRef::Kind::Asset;
        ref.address = a.get<std::string>();
        // Noted after the address has parsed, so malformed addresses never reach the context's
        // record.
        _context.NoteAssetReference(ref.address);
        return ref;
    }
    if (!value.contains("node") || !value["node"].is_string()) {
        Fail(TemplateParseContext::Join(path, "node"), "expected a node path (a string; \"\" is the root)");
        return ref;
    }
    const std::string nodePath = value["node"].get<std::string>();
    const int index = _context.FindNode(nodePath);
    if (index < 0) {
        Fail(TemplateParseContext::Join(path, "node"), "no node \"" + nodePath + "\" in this template");
        return ref;
    }
    ref.node = index;
    ref.kind = TemplateRef::Kind::Node;
    if (value.contains("component")) {
        const json& c = value["component"];
        if (!c.is_string()) {
            Fail(TemplateParseContext::Join(path, "component"), "expected a component type name");
            // `ref` already names the node here. Returning a fresh one keeps a bad component from
            // passing as a plain node reference.
            return TemplateRef{};
        }
        const std::string type = c.get<std::string>();
        if (!_context.NodeHasComponent(index, type)) {
            Fail(TemplateParseContext::Join(path, "component"),
                 "node \"" + nodePath + "\" has no component \"" + type + "\"");
            return TemplateRef{};
        }
        ref.kind = TemplateRef::Kind::Component;
        ref.component = type;
    }
    return ref;
}

// Catches misspelt keys: if a parser asks for "color" and the file says "colour", the getter
// quietly returns its fallback and the error comes from here. Called before the last getter, it
// would report valid keys.
void PropertyReader::ReportUnread() {
    if (!_properties.is_object()) return;
    for (const auto& [key, _] : _properties.items())
        if (!_read.contains(key)) Fail(PathOf(key), "unknown property \"" + key + "\"");
}

std::shared_ptr<const Sprite> TemplateLinker::SpriteAt(const TemplateRef& atlas, const std::string& sprite,
                                                       std::string& fault) const {
    // The cast also gives null for an asset of another kind, which the fault text then describes
    // as not loaded. `fault` is written only when no sprite is found.
    auto found = std::dynamic_pointer_cast<const SpriteAtlas>(AssetAt(atlas.address));
    auto s = found ? found->GetSprite(sprite) : nullptr;
    if (!s) fault = "no sprite \"" + sprite + "\" in \"" + atlas.address + "\"" + (found ? "" : " (the atlas is not loaded)");
    return s;
}

// Builds an error located at a property of this component, for faults noticed outside a
// PropertyReader.
AssetError ComponentSource::At(const std::string& property, std::string message) const {
    return AssetError{file, TemplateParseContext::Join(TemplateParseContext::Join(path, "properties"), property), std::move(message)};
}

// ---- registry

ComponentRegistry& ComponentRegistry::Global() {
    // Built on the first call; the language makes that initialisation run once even when threads
    // race to it.
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(const std::string& type, Parser parser) {
    std::unique_lock lock(_mutex);
    // Registering a type again replaces its parser.
    _parsers[type] = std::move(parser);
}

bool ComponentRegistry::Contains(const std::string& type) const {
    std::shared_lock lock(_mutex);
    return _parsers.contains(type);
}

ComponentRegistry::Parser ComponentRegistry::Find(const std::string& type) const {
    std::shared_lock lock(_mutex);
    auto it = _parsers.find(type);
    // Returns a copy, so the caller can run the parser after the lock is gone, even if Register
    // replaces it meanwhile. An unknown type gives an empty function, which must be tested before
    // calling.
    return it == _parsers.end() ? Parser{} : it->second;
}

std::vector<std::string> ComponentRegistry::Types() const {
    std::shared_lock lock(_mutex);
    // Names are copied out, so the list stays valid but does not follow later registrations.
    std::vector<std::string> out;
    for (const auto& [name, _] : _parsers) out.push_back(name);
    return out;
}

}  // namespace Engine
