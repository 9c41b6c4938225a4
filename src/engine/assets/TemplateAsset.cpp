/*
 * Turns a template's JSON into a flat list of nodes and builds live node trees from that list.
 * Parse makes two passes with TreeReader: first the nodes, then their components through the
 * registered parsers, whose recipes are stored with the nodes. TemplateParseContext collects the
 * faults and answers lookups by node path meanwhile. Instantiate creates the nodes, then the
 * components, then links references through a CopyLinker, and sets the root's active flag last.
 * CheckLinks runs the recipes' own checks through the same linker without building anything.
 */
#include "engine/assets/TemplateAsset.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Node.h"

namespace Engine {

using nlohmann::json;

// ---- parse context

void TemplateParseContext::Fail(const std::string& jsonPath, const std::string& message) {
    _errors.push_back(AssetError{_file, jsonPath, message});
}

// Escapes the key as JSON Pointer does, so that a slash inside it is not taken for a step: "a/b~c"
// under "/root" gives "/root/a~1b~0c". Going character by character keeps the "~" of an added
// escape from being escaped again.
std::string TemplateParseContext::Join(const std::string& path, const std::string& key) {
    std::string escaped;
    for (char c : key) {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return path + "/" + escaped;
}

// Walks down from the root, node 0, one name at a time: "a/b" finds the root's child "a", then its
// child "b". The empty path is the root, and a missing step gives -1. Of several siblings with the
// same name the first one is found.
int TemplateParseContext::FindNode(const std::string& path) const {
    if (_nodes.empty()) return -1;
    int current = 0;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        int next = -1;
        for (int child : _nodes[current].children)
            if (_nodes[child].name == part) {
                next = child;
                break;
            }
        if (next < 0) return -1;
        current = next;
        // After the last name `end` is the path's length, so this steps past it and ends the loop.
        // A single trailing slash is ignored for the same reason: "a/" finds "a".
        start = end + 1;
    }
    return current;
}

// Only useful while the template is being parsed, because Parse clears these type names at the
// end. An index out of range, such as the -1 from FindNode, gives false.
bool TemplateParseContext::NodeHasComponent(int node, const std::string& type) const {
    if (node < 0 || node >= static_cast<int>(_nodes.size())) return false;
    // Components are read after the whole tree, so the authored list is what counts here.
    return std::find(_nodes[node].componentTypes.begin(), _nodes[node].componentTypes.end(), type) !=
           _nodes[node].componentTypes.end();
}

namespace {

constexpr std::initializer_list<const char*> kNodeKeys = {"name", "active", "rect", "components", "children"};
constexpr std::initializer_list<const char*> kRectKeys = {"anchorMin", "anchorMax", "pivot", "anchoredPosition",
                                                          "sizeDelta", "rotation", "scale"};

bool IsOneOf(const std::string& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// Tests the value after narrowing it to float, since 1e300 is finite as a double but not as a
// float.
bool Finite(const json& v) { return v.is_number() && std::isfinite(static_cast<float>(v.get<double>())); }

// Numbers before a bad one are already written when this returns false, so `out` counts only after
// true.
bool ReadVec(const json& v, size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!Finite(v[i])) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

// Reads one template's tree: ReadNode on the root, then ReadComponents. It keeps pointers into the
// JSON between the two, so the document has to stay alive and unchanged until both are done.
class TreeReader {
public:
    TreeReader(TemplateParseContext& ctx, std::vector<TemplateNode>& nodes) : _ctx(ctx), _nodes(nodes) {}

    // First pass: names, flags, rectangles and children; components are only collected, to be
    // read once every node they might refer to is known.
    void ReadNode(const json& j, const std::string& path, int parent, int depth) {
        // The root has depth 0, so depth 64 is still read and 65 is refused. This bounds the
        // recursion, and with it the stack, whatever the file holds.
        if (depth > 64) {
            _ctx.Fail(path, "nodes are nested more than 64 deep");
            return;
        }
        if (!j.is_object()) {
            _ctx.Fail(path, "expected a node object");
            return;
        }
        // The node is addressed by index throughout, because adding children grows `_nodes` and
        // may move its elements, which would leave a reference dangling.
        const int index = static_cast<int>(_nodes.size());
        _nodes.emplace_back();
        _nodes[index].parent = parent;
        if (parent >= 0) _nodes[parent].children.push_back(index);
        // Queued before the node's keys are checked, so a node with a bad name still has its
        // components read and their faults reported in the same load.
        _pending.push_back(Pending{index, &j, path});

        for (const auto& [key, _] : j.items())
            if (!IsOneOf(key, kNodeKeys)) _ctx.Fail(TemplateParseContext::Join(path, key), "unknown node key \"" + key + "\"");

        // A bad name does not end the reading; the rest of the node and its children are still
        // checked.
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            _ctx.Fail(TemplateParseContext::Join(path, "name"), "every node needs a non-empty name");
        else if (j["name"].get<std::string>().find('/') != std::string::npos)
            _ctx.Fail(TemplateParseContext::Join(path, "name"), "a node name cannot contain \"/\"");
        else
            _nodes[index].name = j["name"].get<std::string>();

        if (j.contains("active")) {
            if (!j["active"].is_boolean())
                _ctx.Fail(TemplateParseContext::Join(path, "active"), "expected true or false");
            else
                _nodes[index].active = j["active"].get<bool>();
        }
        if (j.contains("rect")) ReadRect(j["rect"], TemplateParseContext::Join(path, "rect"), _nodes[index]);

        if (j.contains("components")) {
            const json& list = j["components"];
            const std::string listPath = TemplateParseContext::Join(path, "components");
            if (!list.is_array()) {
                _ctx.Fail(listPath, "expected a list of components");
            } else {
                for (size_t i = 0; i < list.size(); ++i) {
                    const json& c = list[i];
                    // A malformed entry gets an empty type name and no message here; ReadComponent
                    // reports it in the second pass.
                    if (c.is_object() && c.contains("type") && c["type"].is_string())
                        _nodes[index].componentTypes.push_back(c["type"].get<std::string>());
                    else
                        _nodes[index].componentTypes.emplace_back();
                }
            }
        }
        if (j.contains("children")) {
            const json& list = j["children"];
            const std::string listPath = TemplateParseContext::Join(path, "children");
            if (!list.is_array()) {
                _ctx.Fail(listPath, "expected a list of nodes");
                return;
            }
            // Depth first, after the node itself was added, so a parent's index is smaller than
            // those of its children. Instantiate relies on this order.
            for (size_t i = 0; i < list.size(); ++i)
                ReadNode(list[i], TemplateParseContext::Join(listPath, i), index, depth + 1);
        }
    }

    // Second pass: each component through its registered parser.
    void ReadComponents() {
        for (const Pending& p : _pending) {
            const json& j = *p.source;
            // A list of the wrong type was already reported by ReadNode, so it is passed over
            // without a second message.
            if (!j.contains("components") || !j["components"].is_array()) continue;
            const json& list = j["components"];
            const std::string listPath = TemplateParseContext::Join(p.path, "components");
            for (size_t i = 0; i < list.size(); ++i) ReadComponent(list[i], TemplateParseContext::Join(listPath, i), p.node);
        }
    }

private:
    struct Pending {
        int node;
        const json* source;
        std::string path;
    };

    // Goes through the keys that are present, so an absent one leaves the node's default in place,
    // and a faulty one does not stop the others from being read.
    void ReadRect(const json& r, const std::string& path, TemplateNode& node) {
        if (!r.is_object()) {
            _ctx.Fail(path, "expected a rectangle object");
            return;
        }
        for (const auto& [key, value] : r.items()) {
            const std::string p = TemplateParseContext::Join(path, key);
            float f[3];
            if (key == "rotation") {
                if (!Finite(value))
                    _ctx.Fail(p, "expected a number of degrees");
                else
                    node.rotation = value.get<float>();
            } else if (key == "scale") {
                // ReadVec wants the exact length, so the length picks the form: [2, 3] fails the
                // first test and becomes a scale of 2, 3, 1.
                if (ReadVec(value, 3, f))
                    node.scale = {f[0], f[1], f[2]};
                else if (ReadVec(value, 2, f))
                    node.scale = {f[0], f[1], 1};
                else
                    _ctx.Fail(p, "expected [x, y] or [x, y, z]");
            } else if (IsOneOf(key, kRectKeys)) {
                // Rotation and scale were taken above, so what arrives here is a pair. A key added
                // to kRectKeys needs its own assignment below too, or it would be accepted and
                // then dropped.
                if (!ReadVec(value, 2, f)) {
                    _ctx.Fail(p, "expected [x, y]");
                    continue;
                }
                const Vec2 v{f[0], f[1]};
                if (key == "anchorMin") node.anchorMin = v;
                if (key == "anchorMax") node.anchorMax = v;
                if (key == "pivot") node.pivot = v;
                if (key == "anchoredPosition") node.anchoredPosition = v;
                if (key == "sizeDelta") node.sizeDelta = v;
            } else {
                _ctx.Fail(p, "unknown rectangle key \"" + key + "\"");
            }
        }
    }

    void ReadComponent(const json& c, const std::string& path, int node) {
        if (!c.is_object()) {
            _ctx.Fail(path, "expected a component object {\"type\": ..., \"properties\": {...}}");
            return;
        }
        for (const auto& [key, _] : c.items())
            if (key != "type" && key != "properties")
                _ctx.Fail(TemplateParseContext::Join(path, key), "unknown component key \"" + key + "\"");
        if (!c.contains("type") || !c["type"].is_string()) {
            _ctx.Fail(TemplateParseContext::Join(path, "type"), "every component needs a type name");
            return;
        }
        const std::string type = c["type"].get<std::string>();
        // Returned by value, so the registry is not being read while the parser runs.
        auto parser = ComponentRegistry::Global().Find(type);
        if (!parser) {
            _ctx.Fail(TemplateParseContext::Join(path, "type"), "unknown component type \"" + type + "\"");
            return;
        }
        // Static because PropertyReader keeps a reference to the object it reads. Both sides of
        // the choice below are const json objects that already exist, so `props` refers to one of
        // them without a copy.
        static const json kEmpty = json::object();
        const json& props = c.contains("properties") ? c["properties"] : kEmpty;
        const std::string propsPath = TemplateParseContext::Join(path, "properties");
        if (!props.is_object()) {
            _ctx.Fail(propsPath, "expected an object of properties");
            return;
        }
        PropertyReader reader(props, propsPath, _ctx);
        std::shared_ptr<const ComponentRecipe> recipe;
        // The JSON library reports a wrong type by throwing. Caught here, it becomes a fault of
        // this component, and the remaining ones are still read.
        try {
            recipe = parser(reader);
        } catch (const std::exception& e) {
            _ctx.Fail(propsPath, std::string("could not read the properties: ") + e.what());
        }
        // Has to follow the parser, as a key counts as known only once it was asked for. After an
        // exception this can also name keys the parser had not reached yet.
        reader.ReportUnread();
        if (!recipe) {
            // The context is shared by the whole template, so this general message appears only
            // when no fault has been reported so far, here or in an earlier component. It makes
            // sure that a null recipe still fails the template.
            if (!_ctx.Failed()) _ctx.Fail(propsPath, "the \"" + type + "\" properties were rejected");
            return;
        }
        _nodes[node].components.push_back({type, std::move(recipe), path});
    }

    TemplateParseContext& _ctx;
    std::vector<TemplateNode>& _nodes;
    std::vector<Pending> _pending;
};

}  // namespace

std::shared_ptr<TemplateAsset> TemplateAsset::Parse(const json& document, std::string name, std::string label,
                                                    std::string file, std::vector<AssetError>& errors) {
    std::shared_ptr<TemplateAsset> asset(new TemplateAsset(AssetKind::Template, std::move(name), std::move(label), file));
    // The context and the reader work directly on the new asset's lists, so the asset fills up
    // during parsing and is simply dropped if a fault turns up.
    TemplateParseContext ctx(file, asset->_nodes, asset->_assetRefs);
    if (!document.is_object()) {
        ctx.Fail("", "a template is a JSON object with a \"root\" node");
    } else {
        for (const auto& [key, value] : document.items()) {
            if (key == "format") {
                // The type is tested first so that get<int> sees only an integer. A template
                // without "format" is accepted.
                if (!value.is_number_integer() || value.get<int>() != 1) ctx.Fail("/format", "only format 1 is known");
            } else if (key != "root") {
                ctx.Fail(TemplateParseContext::Join("", key), "unknown template key \"" + key + "\"");
            }
        }
        if (!document.contains("root")) {
            ctx.Fail("/root", "a template needs a \"root\" node");
        } else {
            TreeReader reader(ctx, asset->_nodes);
            reader.ReadNode(document["root"], "/root", -1, 0);
            // Runs even when the first pass found faults, so that one load reports both kinds.
            reader.ReadComponents();
        }
    }
    // These names served NodeHasComponent during parsing; each stored component entry carries its
    // own type.
    for (auto& n : asset->_nodes) n.componentTypes.clear();
    // All or nothing: the faults are added to the caller's list and no partly read template is
    // returned.
    if (ctx.Failed()) {
        errors.insert(errors.end(), ctx.Errors().begin(), ctx.Errors().end());
        return nullptr;
    }
    return asset;
}

// ---- instantiation

namespace {

// Answers references for one copy. `built` and `components` are indexed like the template's nodes
// and are filled by Instantiate. CheckLinks leaves them empty, so there the node and component
// lookups give null. It refers to the caller's lookup function and must not outlive the call that
// made it.
class CopyLinker final : public TemplateLinker {
public:
    CopyLinker(const std::vector<TemplateNode>& nodes, const TemplateAsset::AssetLookup& lookup)
        : _nodes(nodes), _lookup(lookup) {}

    Node* NodeAt(int index) const override {
        return index >= 0 && index < static_cast<int>(built.size()) ? built[index] : nullptr;
    }
    Component* ComponentAt(int index, const std::string& type) const override {
        if (index < 0 || index >= static_cast<int>(components.size())) return nullptr;
        // The first match in template order wins; an entry whose Create returned null is passed
        // over.
        for (const auto& [t, c] : components[index])
            if (t == type && c) return c;
        return nullptr;
    }
    // Without a lookup function each asset counts as not loaded.
    AssetPtr AssetAt(const std::string& address) const override { return _lookup ? _lookup(address) : nullptr; }

    std::vector<Node*> built;
    std::vector<std::vector<std::pair<std::string, Component*>>> components;

private:
    const std::vector<TemplateNode>& _nodes;
    const TemplateAsset::AssetLookup& _lookup;
};

void ApplyRect(Node& n, const TemplateNode& t) {
    n.SetAnchors(t.anchorMin, t.anchorMax);
    n.SetPivot(t.pivot);
    n.SetAnchoredPosition(t.anchoredPosition);
    n.SetSizeDelta(t.sizeDelta);
    n.SetLocalRotation(t.rotation);
    n.SetLocalScale(t.scale);
}

}  // namespace

void TemplateAsset::CheckLinks(const AssetLookup& lookup, std::vector<AssetError>& errors) const {
    CopyLinker linker(_nodes, lookup);
    for (const auto& node : _nodes)
        for (const auto& entry : node.components) entry.recipe->CheckLinks(linker, ComponentSource{File(), entry.path}, errors);
}

Node* TemplateAsset::Instantiate(Node* parent, const AssetLookup& lookup) const {
    if (_nodes.empty()) return nullptr;
    // Lives only as long as this call, so a recipe's Link must take what it needs from it and not
    // keep the linker.
    CopyLinker linker(_nodes, lookup);
    // Sized up front because both lists are filled by index, and an index not built yet should
    // answer null.
    linker.built.resize(_nodes.size(), nullptr);
    linker.components.resize(_nodes.size());

    Node* root = Node::Create(_nodes[0].name, parent);
    // Held inactive while it is built, so that no component wakes in a half-made tree.
    root->SetActive(false);
    ApplyRect(*root, _nodes[0]);
    linker.built[0] = root;
    // Parents come before their children in the list, so built[t.parent] is already set. For a
    // root with children A and B, where A has a child C, the order is root, A, C, B with parents
    // -1, 0, 1, 0.
    for (size_t i = 1; i < _nodes.size(); ++i) {
        const TemplateNode& t = _nodes[i];
        Node* n = Node::Create(t.name, linker.built[t.parent]);
        n->SetActive(t.active);
        ApplyRect(*n, t);
        linker.built[i] = n;
    }
    // The result is stored even when it is null, so that position k in this list stays the same
    // component as position k in the template node.
    for (size_t i = 0; i < _nodes.size(); ++i)
        for (const auto& entry : _nodes[i].components)
            linker.components[i].emplace_back(entry.type, entry.recipe->Create(*linker.built[i]));
    // A separate loop, started only when each Create has run, so a component on the first node can
    // refer to one on the last.
    for (size_t i = 0; i < _nodes.size(); ++i)
        for (size_t k = 0; k < _nodes[i].components.size(); ++k)
            if (Component* c = linker.components[i][k].second) _nodes[i].components[k].recipe->Link(*c, linker);
    // Comes after linking, so components do not wake with unresolved references. A root written as
    // inactive stays inactive, and it is up to the caller to switch it on.
    root->SetActive(_nodes[0].active);
    return root;
}

}  // namespace Engine
