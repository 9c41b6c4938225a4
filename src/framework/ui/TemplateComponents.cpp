#include "framework/ui/TemplateComponents.h"

#include <mutex>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/ui/UIComponents.h"
#include "framework/ui/UIBinder.h"
#include "framework/ui/UIClickable.h"

namespace GKIT::UI {
namespace {

using Engine::TemplateRef;
using nlohmann::json;
using Variables::VariableType;

struct AuthoredVariable {
    Variables::Variable plain;  // name, type and dataValue
    TemplateRef ref;
};

class BinderRecipe final : public Engine::ComponentRecipe {
public:
    std::vector<AuthoredVariable> variables;
    std::string bindScriptPath;

    Engine::Component* Create(Engine::Node& node) const override {
        auto* binder = node.AddComponent<UIBinder>();
        binder->bindScriptPath = bindScriptPath;
        binder->variables.variables.reserve(variables.size());
        for (const auto& v : variables) binder->variables.variables.push_back(v.plain);
        return binder;
    }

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
            if (t.is_string()) type = Variables::VariableTypeFromName(t.get<std::string>());
            else if (t.is_number_integer() && t.get<int>() >= 0 && t.get<int>() <= 10) type = static_cast<VariableType>(t.get<int>());
        }
        if (!type) {
            fail("variableType", "expected a variable type (Object, SceneObject, Component, Boolean, Integer, Float, "
                                 "String, Color, Vector2, Vector3, Vector4, or its number 0-10)");
            continue;
        }
        out.plain.variableType = *type;
        if (Variables::UsesObjectValue(*type)) {
            if (v.contains("dataValue") && !(v["dataValue"].is_string() && v["dataValue"].get<std::string>().empty()))
                fail("dataValue", std::string("a variable of type ") + Variables::VariableTypeName(*type) + " keeps its value in objectValue");
            if (v.contains("objectValue")) {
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
        recipe->variables.push_back(std::move(out));
    }
    return ok ? recipe : nullptr;
}

}  // namespace

void RegisterTemplateComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::RegisterUIComponents();
        auto& registry = Engine::ComponentRegistry::Global();
        registry.Register(UIBinder::kTypeName, ParseBinder);
        registry.Register(UIClickable::kTypeName, [](Engine::PropertyReader&) {
            return std::make_shared<const Engine::SimpleRecipe<UIClickable>>();
        });
    });
}

}  // namespace GKIT::UI
