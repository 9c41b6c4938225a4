/*
 * Reads the framework's components from UI templates and checks that a template holds what a view
 * looks up. ParseBinder turns a binder's JSON into a BinderRecipe; the recipe's Create puts a
 * UIBinder with the plain values on a node, and its Link then fills in the references, matching
 * entries by index. CheckViewNeeds works on the parsed recipe and template nodes, not on live
 * ones, and reports each problem with its JSON path. RegisterTemplateComponents makes the parsers
 * known to the component registry.
 */
#include "framework/ui/TemplateComponents.h"

#include <mutex>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/ui/UIComponents.h"
#include "framework/ui/UIBinder.h"
#include "framework/ui/UIClickable.h"
#include "framework/ui/ViewNeeds.h"

namespace GKIT::UI {
namespace {

using Engine::TemplateRef;
using nlohmann::json;
using Variables::VariableType;

// One parsed list entry. The plain part is copied to the binder as it stands; ref names its target
// by position or address and has to wait for a linker to resolve it.
struct AuthoredVariable {
    Variables::Variable plain;  // name, type and dataValue
    TemplateRef ref;
};

// The parsed form of a binder. Create and Link are const and only copy out of it, so one recipe
// can serve any number of nodes.
class BinderRecipe final : public Engine::ComponentRecipe {
public:
    std::vector<AuthoredVariable> variables;
    std::string bindScriptPath;

    Engine::Component* Create(Engine::Node& node) const override {
        auto* binder = node.AddComponent<UIBinder>();
        binder->bindScriptPath = bindScriptPath;
        binder->variables.variables.reserve(variables.size());
        // Keeps the recipe's order, because Link pairs the two lists by index.
        for (const auto& v : variables) binder->variables.variables.push_back(v.plain);
        return binder;
    }

    // Must get the component that Create made from this same recipe: the cast is unchecked, and
    // the binder's list must not have been reordered or shortened since. A reference of kind None
    // leaves its target as it was created.
    void Link(Engine::Component& component, const Engine::TemplateLinker& linker) const override {
        auto& binder = static_cast<UIBinder&>(component);
        for (size_t i = 0; i < variables.size(); ++i) {
            const TemplateRef& ref = variables[i].ref;
            auto& target = binder.variables.variables[i].objectValue;
            switch (ref.kind) {
                case TemplateRef::Kind::Node: target.node = linker.NodeAt(ref.node); break;
                case TemplateRef::Kind::Component: target.component = linker.ComponentAt(ref.node, ref.component); break;
                case TemplateRef::Kind::Asset: target.asset = linker.AssetAt(ref.address); break;
                case TemplateRef::Kind::None: break;
            }
        }
    }
};

// A bad entry does not end the loop, so one pass reports the problems of the whole list, but a
// single one makes the result null. A missing list is allowed and gives a binder without
// variables.
std::shared_ptr<const Engine::ComponentRecipe> ParseBinder(Engine::PropertyReader& reader) {
    auto recipe = std::make_shared<BinderRecipe>();
    recipe->bindScriptPath = reader.String("bindScriptPath", "");
    const json* list = reader.Raw("variables");
    if (!list) return recipe;
    const std::string listPath = reader.PathOf("variables");
    if (!list->is_array()) {
        reader.Fail(listPath, "expected a list of variables");
        return nullptr;
    }
    bool ok = true;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& v = (*list)[i];
        const std::string path = Engine::TemplateParseContext::Join(listPath, i);
        // Reports at the entry itself when `at` is empty, else at that key below it, and marks the
        // whole parse as failed. It does not leave the loop; the caller does so where the entry
        // cannot be read further.
        auto fail = [&](const std::string& at, const std::string& message) {
            reader.Fail(at.empty() ? path : Engine::TemplateParseContext::Join(path, at), message);
            ok = false;
        };
        if (!v.is_object()) {
            fail("", "expected {\"name\", \"variableType\", \"objectValue\" or \"dataValue\"}");
            continue;
        }
        for (const auto& [key, _] : v.items())
            if (key != "name" && key != "variableType" && key != "objectValue" && key != "dataValue")
                fail(key, "unknown variable key \"" + key + "\"");
        AuthoredVariable out;
        if (!v.contains("name") || !v["name"].is_string()) {
            fail("name", "every variable needs a name");
            continue;
        }
        out.plain.name = v["name"].get<std::string>();
        std::optional<VariableType> type;
        if (v.contains("variableType")) {
            const json& t = v["variableType"];
            // The type may be given by name or by number. The range test stands before the cast,
            // so a number such as 11 leaves `type` empty and is reported below instead of becoming
            // an enum value that does not exist.
            if (t.is_string()) type = Variables::VariableTypeFromName(t.get<std::string>());
            else if (t.is_number_integer() && t.get<int>() >= 0 && t.get<int>() <= 10) type = static_cast<VariableType>(t.get<int>());
        }
        if (!type) {
            fail("variableType", "expected a variable type (Object, SceneObject, Component, Boolean, Integer, Float, "
                                 "String, Color, Vector2, Vector3, Vector4, or its number 0-10)");
            continue;
        }
        out.plain.variableType = *type;
        // Each type keeps its value under one of the two keys. The other key may still be present
        // if it is blank: an empty dataValue here, a null objectValue in the branch below.
        if (Variables::UsesObjectValue(*type)) {
            if (v.contains("dataValue") && !(v["dataValue"].is_string() && v["dataValue"].get<std::string>().empty()))
                fail("dataValue", std::string("a variable of type ") + Variables::VariableTypeName(*type) + " keeps its value in objectValue");
            if (v.contains("objectValue")) {
                // Reference reports its problems to the reader's context, so a grown error count
                // is how a failure shows here. Testing it first also keeps the kind checks from
                // adding a second message about the same reference. A reference of kind None
                // passes for both types.
                const size_t before = reader.Context().Errors().size();
                out.ref = reader.Reference(v["objectValue"], Engine::TemplateParseContext::Join(path, "objectValue"));
                if (reader.Context().Errors().size() != before) ok = false;
                else if (*type == VariableType::SceneObject && out.ref.kind != TemplateRef::Kind::Node &&
                         out.ref.kind != TemplateRef::Kind::None)
                    fail("objectValue", "a SceneObject variable refers to a node: {\"node\": path}");
                else if (*type == VariableType::Component && out.ref.kind != TemplateRef::Kind::Component &&
                         out.ref.kind != TemplateRef::Kind::None)
                    fail("objectValue", "a Component variable refers to a component: {\"node\": path, \"component\": type}");
            }
        } else {
            if (v.contains("objectValue") && !v["objectValue"].is_null())
                fail("objectValue", std::string("a variable of type ") + Variables::VariableTypeName(*type) + " keeps its value in dataValue");
            if (v.contains("dataValue")) {
                std::string why;
                if (!v["dataValue"].is_string())
                    fail("dataValue", "expected Base64 text");
                else if (!Variables::Variable::IsValidData(*type, v["dataValue"].get<std::string>(), &why))
                    fail("dataValue", why);
                else
                    out.plain.dataValue = v["dataValue"].get<std::string>();
            }
        }
        // An entry with a bad value or an unknown key is added as well; `ok` is false by then, so
        // the recipe is dropped at the end.
        recipe->variables.push_back(std::move(out));
    }
    return ok ? recipe : nullptr;
}

// JSON path of every node of a template: "/root", "/root/children/0", ...
std::vector<std::string> NodePaths(const std::vector<Engine::TemplateNode>& nodes) {
    // Each path extends its parent's, so a parent must stand before its children in `nodes`, with
    // the root at index 0. The root's second child gets "/root/children/1", and that node's first
    // child "/root/children/1/children/0".
    std::vector<std::string> paths(nodes.size());
    if (!nodes.empty()) paths[0] = "/root";
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t k = 0; k < nodes[i].children.size(); ++k)
            paths[nodes[i].children[k]] = paths[i] + "/children/" + std::to_string(k);
    return paths;
}

// Compares type names exactly, so a component of a derived type does not count.
bool HasComponent(const Engine::TemplateNode& node, const std::string& type) {
    for (const auto& c : node.components)
        if (c.type == type) return true;
    return false;
}

}  // namespace

// Checks the variables first, then the node paths. Each need is judged on its own, so one failure
// does not hide the next. A template without nodes gives no errors.
std::vector<Engine::AssetError> CheckViewNeeds(const Engine::TemplateAsset& t, const ViewNeeds& needs) {
    std::vector<Engine::AssetError> errors;
    const auto& nodes = t.Nodes();
    if (nodes.empty()) return errors;
    const std::vector<std::string> nodePaths = NodePaths(nodes);
    auto fail = [&](const std::string& path, const std::string& message) {
        errors.push_back(Engine::AssetError{t.File(), path, needs.view + " " + message});
    };
    // A node the view reaches by name: it shares its name with no sibling, nor does any node above it.
    auto unique = [&](int index, const std::string& what) {
        // Climbs from the node to the root, comparing each name on the way with its siblings'; the
        // root has no parent and ends the climb. The error goes to the higher index of the pair:
        // if nodes 2 and 5 share a name, it points at node 5.
        for (int n = index; n >= 0 && nodes[n].parent >= 0; n = nodes[n].parent)
            for (int sibling : nodes[nodes[n].parent].children)
                if (sibling != n && nodes[sibling].name == nodes[n].name) {
                    fail(nodePaths[std::max(n, sibling)] + "/name",
                         "needs " + what + ", but two nodes under \"" + nodes[nodes[n].parent].name + "\" are named \"" +
                             nodes[n].name + "\"");
                    return false;
                }
        return true;
    };

    // Takes the first UIBinder on the root whose recipe is a BinderRecipe; for another kind of
    // recipe the cast gives null and the search goes on. With none found, errors point at the
    // root's component list.
    const BinderRecipe* binder = nullptr;
    std::string binderPath = "/root/components";
    for (const auto& c : nodes[0].components)
        if (c.type == UIBinder::kTypeName)
            if ((binder = dynamic_cast<const BinderRecipe*>(c.recipe.get()))) {
                binderPath = c.path + "/properties/variables";
                break;
            }
    for (const auto& need : needs.bindings) {
        const std::string what = "the variable \"" + need.name + "\"";
        // Collects all matches, not just the first, since a name used twice does not say which
        // entry is meant. For entries 0 and 3 the error points at 3.
        std::vector<size_t> found;
        if (binder)
            for (size_t i = 0; i < binder->variables.size(); ++i)
                if (binder->variables[i].plain.name == need.name) found.push_back(i);
        if (found.empty()) {
            fail(binderPath, std::string("needs ") + what + ", which the root's " + UIBinder::kTypeName + " does not have");
            continue;
        }
        if (found.size() > 1) {
            fail(binderPath + "/" + std::to_string(found[1]),
                 "needs " + what + ", which is named " + std::to_string(found.size()) + " times");
            continue;
        }
        const std::string at = binderPath + "/" + std::to_string(found[0]) + "/objectValue";
        const TemplateRef& ref = binder->variables[found[0]].ref;
        const bool onNode = ref.kind == TemplateRef::Kind::Node || ref.kind == TemplateRef::Kind::Component;
        // Without a component type the view wants a node, and a component reference will do, since
        // it names its node too. With a type, the reference must name that very component or a
        // node that carries it.
        if (need.component.empty()) {
            if (!onNode) fail(at, "reads " + what + " as a node");
        } else if (!(ref.kind == TemplateRef::Kind::Component && ref.component == need.component) &&
                   !(ref.kind == TemplateRef::Kind::Node && HasComponent(nodes[ref.node], need.component))) {
            fail(at, "reads " + what + " as its " + need.component + " component, which it does not hold");
            continue;
        }
        // Assets and empty references have no node to climb from.
        if (onNode) unique(ref.node, what);
    }
    for (const auto& need : needs.paths) {
        const std::string what = "the node \"" + need.path + "\"";
        int current = 0;
        // Walks the path one name at a time from the root. For "Top/Close", `end` is 3 and then 9,
        // and `start` moves to 4 and then 10, past the end, which stops the loop. An empty path
        // skips the loop and means the root itself.
        size_t start = 0;
        bool ok = true;
        while (ok && start < need.path.size()) {
            size_t end = need.path.find('/', start);
            if (end == std::string::npos) end = need.path.size();
            const std::string part = need.path.substr(start, end - start);
            std::vector<int> named;
            for (int child : nodes[current].children)
                if (nodes[child].name == part) named.push_back(child);
            if (named.empty()) {
                fail(nodePaths[current], "needs " + what + ", which the template does not have");
                ok = false;
            } else if (named.size() > 1) {
                fail(nodePaths[named[1]] + "/name", "needs " + what + ", but two nodes under \"" + nodes[current].name +
                                                        "\" are named \"" + part + "\"");
                ok = false;
            } else {
                current = named[0];
            }
            start = end + 1;
        }
        // `current` is the wanted node only if every step had exactly one match, hence the test of
        // `ok`.
        if (ok && !need.component.empty() && !HasComponent(nodes[current], need.component))
            fail(nodePaths[current] + "/components", "needs a " + need.component + " on " + what);
    }
    return errors;
}

void RegisterTemplateComponents() {
    // Repeated or concurrent calls register the types once; a call that arrives during the first
    // waits until it is done.
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::RegisterUIComponents();
        auto& registry = Engine::ComponentRegistry::Global();
        registry.Register(UIBinder::kTypeName, ParseBinder);
        // A UIClickable has no properties to parse, so the reader goes unused.
        registry.Register(UIClickable::kTypeName, [](Engine::PropertyReader&) {
            return std::make_shared<const Engine::SimpleRecipe<UIClickable>>();
        });
    });
}

}  // namespace GKIT::UI
