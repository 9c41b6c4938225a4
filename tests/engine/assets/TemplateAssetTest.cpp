/*
 * Checks the path from template JSON to live nodes. TemplateAsset::Parse turns each component
 * entry into a recipe through the global ComponentRegistry, and Instantiate then builds a copy of
 * the tree in which references point at that copy's own nodes and components. A small Probe
 * component makes the order visible: it is created, then linked, then woken. Other tests cover
 * splitting addresses, the place and wording of parse faults, and asset references resolved by a
 * lookup the caller supplies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Address.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

using namespace Engine;
using nlohmann::json;

namespace {

// Null means that waking is not recorded. A test points it at a local vector and must set it back
// to null before that vector dies, or a Probe woken later would write to freed memory.
std::vector<std::string>* g_journal = nullptr;

// A component with a plain property and a reference, recording when it wakes.
class Probe : public Component {
public:
    float speed = 0;
    Ref<Node> target;
    Ref<Component> other;
    bool sawTargetAtAwake = false;

protected:
    void Awake() override {
        // Keeps what the reference looked like at the moment of waking, since looking at target
        // afterwards could not tell whether linking came before or after Awake.
        sawTargetAtAwake = static_cast<bool>(target);
        if (g_journal) g_journal->push_back("Awake " + GetNode()->Name());
    }
};

// One recipe serves every copy of a template, so Create and Link are const and put their results
// in the component, never in the recipe.
class ProbeRecipe final : public ComponentRecipe {
public:
    float speed = 0;
    TemplateRef target;
    // Sets only the plain value. The target may be a node further down the tree that does not
    // exist yet, so references wait for Link.
    Component* Create(Node& node) const override {
        auto* p = node.AddComponent<Probe>();
        p->speed = speed;
        return p;
    }
    // The cast holds because Create makes nothing but a Probe. A recipe whose JSON had no target
    // matches neither kind, and both references stay empty.
    void Link(Component& c, const TemplateLinker& linker) const override {
        auto& p = static_cast<Probe&>(c);
        if (target.kind == TemplateRef::Kind::Node) p.target = linker.NodeAt(target.node);
        if (target.kind == TemplateRef::Kind::Component) p.other = linker.ComponentAt(target.node, target.component);
    }
};

// Runs before each Parse in this file's helper, so the same name is registered many times in one
// process and the registry has to accept that.
void RegisterProbe() {
    ComponentRegistry::Global().Register("Probe", [](PropertyReader& r) -> std::shared_ptr<const ComponentRecipe> {
        auto recipe = std::make_shared<ProbeRecipe>();
        // The 1 is used when the JSON leaves speed out, as btn_close does below; it differs from
        // the 0 in Probe and ProbeRecipe, so a default that was never applied would show.
        recipe->speed = r.Float("speed", 1);
        // A missing target is allowed and leaves the reference unset. PathOf passes the JSON path
        // along so that a bad reference is reported at its exact place.
        if (const json* t = r.Raw("target")) recipe->target = r.Reference(*t, r.PathOf("target"));
        return recipe;
    });
}

// The text must be well-formed JSON, because json::parse throws on a syntax error before
// TemplateAsset sees it. Only faults of content reach the errors vector.
std::shared_ptr<TemplateAsset> Parse(const std::string& text, std::vector<AssetError>& errors) {
    RegisterProbe();
    return TemplateAsset::Parse(json::parse(text), "panel", "common", "common/panel.template.json", errors);
}

// Four nodes with three Probes. Node paths start below the root, hence "top/btn_close" without
// "panel". The root refers forward to a node deeper in the tree, and that node is inactive, so
// both linking ahead and linking to a sleeping node are covered.
const char* kPanel = R"({
  "format": 1,
  "root": {
    "name": "panel",
    "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -40], "pivot": [0.5, 1]},
    "components": [{"type": "Probe", "properties": {"speed": 3.5, "target": {"node": "top/btn_close"}}}],
    "children": [
      {"name": "top", "rect": {"anchoredPosition": [0, 100], "scale": [2, 2]}, "children": [
        {"name": "btn_close", "active": false, "components": [{"type": "Probe"}]}
      ]},
      {"name": "bottom", "components": [
        {"type": "Probe", "properties": {"target": {"node": "top/btn_close", "component": "Probe"}}}]}
    ]
  }
})";

}  // namespace

TEST(Address, SplitsLabelAndName) {
    struct Case {
        const char* text;
        bool ok;
        const char* label;
        const char* name;
    };
    // The label is the first segment and the name the last, with whatever lies between dropped:
    // "common/a/b/c/d" gives "common" and "d". Text without a slash, with an empty label or name,
    // or starting with a dot segment is refused.
    for (const Case& c : {Case{"uipanel/window_success/window_success", true, "uipanel", "window_success"},
                          Case{"sounds/sfx_merge", true, "sounds", "sfx_merge"},
                          Case{"common/a/b/c/d", true, "common", "d"}, Case{"nolabel", false, "", ""},
                          Case{"/name", false, "", ""}, Case{"label/", false, "", ""},
                          Case{"../etc/passwd", false, "", ""}, Case{"./x", false, "", ""}}) {
        const auto a = Address::Parse(c.text);
        ASSERT_EQ(a.has_value(), c.ok) << c.text;
        // A refused address holds no value, so reading its label or name must be skipped.
        if (!c.ok) continue;
        EXPECT_EQ(a->label, c.label);
        EXPECT_EQ(a->name, c.name);
    }
}

TEST(TemplateAsset, InstantiatesTreeRectanglesAndResolvedReferences) {
    Runtime runtime;
    std::vector<AssetError> errors;
    auto t = Parse(kPanel, errors);
    ASSERT_TRUE(t) << errors[0].Text();
    EXPECT_EQ(t->NodeCount(), 4u);

    std::vector<std::string> journal;
    g_journal = &journal;
    Node* parent = Node::Create("canvas");
    Node* root = t->Instantiate(parent);
    // Stops recording before the second copy below is made and before the vector goes out of
    // scope.
    g_journal = nullptr;

    ASSERT_EQ(root->Parent(), parent);
    EXPECT_EQ(root->Name(), "panel");
    EXPECT_EQ(root->AnchorMax().x, 1);
    EXPECT_EQ(root->SizeDelta().y, -40);
    EXPECT_EQ(root->Pivot().y, 1);
    Node* top = root->Find("top");
    EXPECT_EQ(top->AnchoredPosition().y, 100);
    EXPECT_EQ(top->LocalScale().x, 2);
    Node* close = root->Find("top/btn_close");
    ASSERT_TRUE(close);
    EXPECT_FALSE(close->ActiveSelf());

    auto* probe = root->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(probe->speed, 3.5f);
    EXPECT_EQ(probe->target.Get(), close);
    // Components wake only once the whole copy is built and linked.
    EXPECT_TRUE(probe->sawTargetAtAwake);
    // The parent wakes before its child. The Probe on btn_close is missing from the list because
    // its node is inactive, although it was created and linked like the others.
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake panel", "Awake bottom"}));
    EXPECT_EQ(root->Find("bottom")->GetComponent<Probe>()->other.Get(), close->GetComponent<Probe>());
    EXPECT_FLOAT_EQ(close->GetComponent<Probe>()->speed, 1.0f);

    // Every copy is its own tree.
    Node* second = t->Instantiate(parent);
    EXPECT_NE(second, root);
    // The target must be the button of the second copy; sharing links between copies would give
    // the first one's.
    EXPECT_EQ(second->GetComponent<Probe>()->target.Get(), second->Find("top/btn_close"));
}

// Each case is well-formed JSON with one fault, and expects the JSON path, array indices included,
// plus a piece of the message. No Runtime is created, since nothing is instantiated. An absent
// root is still reported at "/root", the place where it belongs. The empty node path in the
// "Other" case does find a node, so the fault lies at the component key.
TEST(TemplateAsset, FaultsNameTheFileAndJsonPath) {
    struct Case {
        const char* text;
        const char* path;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"root": {"name": "a", "components": [{"type": "Nope"}]}})", "/root/components/0/type",
         "unknown component type \"Nope\""},
        {R"({"root": {"name": "a", "components": [{"type": "Probe", "properties": {"speed": "fast"}}]}})",
         "/root/components/0/properties/speed", "expected a number"},
        {R"({"root": {"name": "a", "children": [{"name": "b", "components": [{"type": "Probe", "properties": {"target": {"node": "missing"}}}]}]}})",
         "/root/children/0/components/0/properties/target/node", "no node \"missing\""},
        {R"({"root": {"name": "a", "components": [{"type": "Probe", "properties": {"target": {"node": "", "component": "Other"}}}]}})",
         "/root/components/0/properties/target/component", "has no component \"Other\""},
        {R"({"root": {"name": "a", "components": [{"type": "Probe", "properties": {"sped": 1}}]}})",
         "/root/components/0/properties/sped", "unknown property"},
        {R"({"root": {"name": "a", "rect": {"pivot": [0.5]}}})", "/root/rect/pivot", "expected [x, y]"},
        {R"({"root": {"name": "", "children": []}})", "/root/name", "non-empty name"},
        {R"({"root": {"name": "a", "children": [{"name": "b", "actve": true}]}})", "/root/children/0/actve",
         "unknown node key"},
        {R"({"format": 2, "root": {"name": "a"}})", "/format", "only format 1"},
        {R"({"nodes": []})", "/root", "needs a \"root\""},
    };
    for (const Case& c : cases) {
        std::vector<AssetError> errors;
        EXPECT_FALSE(Parse(c.text, errors)) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        bool found = false;
        // The expected fault may stand anywhere in the list, so a further error from the same text
        // does not fail the case.
        for (const auto& e : errors)
            if (e.jsonPath == c.path && e.message.find(c.fragment) != std::string::npos) found = true;
        EXPECT_TRUE(found) << c.text << "\n  first error: " << errors[0].Text();
        EXPECT_EQ(errors[0].file, "common/panel.template.json");
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // text begins with the file name.
        EXPECT_EQ(errors[0].Text().rfind("common/panel.template.json: ", 0), 0u);
    }
}

TEST(TemplateAsset, AssetReferencesAreResolvedThroughTheLookup) {
    Runtime runtime;
    ComponentRegistry::Global().Register("AssetProbe", [](PropertyReader& r) -> std::shared_ptr<const ComponentRecipe> {
        struct Recipe final : ComponentRecipe {
            TemplateRef ref;
            Component* Create(Node& n) const override { return n.AddComponent<Probe>(); }
            void Link(Component& c, const TemplateLinker& l) const override {
                // Turns the outcome of the lookup into a number. Probe starts at 0, so -1 proves
                // that Link ran and got null, and was not simply left out.
                static_cast<Probe&>(c).speed = l.AssetAt(ref.address) ? 1.0f : -1.0f;
            }
        };
        auto recipe = std::make_shared<Recipe>();
        recipe->ref = r.Reference(*r.Raw("atlas"), r.PathOf("atlas"));
        return recipe;
    });
    std::vector<AssetError> errors;
    auto t = TemplateAsset::Parse(
        json::parse(R"({"root": {"name": "a", "components": [{"type": "AssetProbe", "properties": {"atlas": {"asset": "common/atlas_common"}}}]}})"),
        "a", "common", "common/a.template.json", errors);
    ASSERT_TRUE(t);
    // The address is known from parsing alone, before any lookup has been called.
    EXPECT_EQ(t->AssetReferences(), std::vector<std::string>{"common/atlas_common"});
    std::vector<std::string> asked;
    // Returning null does not stop the copy: the node is still built, and the lookup is asked
    // exactly once for the one reference.
    Node* copy = t->Instantiate(nullptr, [&](const std::string& address) -> AssetPtr {
        asked.push_back(address);
        return nullptr;
    });
    EXPECT_EQ(asked, std::vector<std::string>{"common/atlas_common"});
    EXPECT_FLOAT_EQ(copy->GetComponent<Probe>()->speed, -1.0f);
}
