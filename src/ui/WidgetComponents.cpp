/*
 * Teaches the template system to build the game's button and text label. A parser reads a button's
 * properties once into a recipe; the recipe then creates buttons from those values and links the
 * target graphic in a separate step. The label has no properties and uses the engine's simple
 * recipe.
 */
#include "ui/WidgetComponents.h"

#include <mutex>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/TemplateAsset.h"
#include "ui/UIButton.h"
#include "ui/UITextLabel.h"

namespace Game {
namespace {

using Engine::TemplateRef;

// Holds the parsed values. Create and Link are const and the parser hands the recipe out as const,
// so building one button cannot alter the values used for the next.
class UIButtonRecipe final : public Engine::ComponentRecipe {
public:
    bool interactable = true, isZoom = true;
    float distant = 0.2f, clickDistant = 1;
    Engine::Color normal = Engine::Color::White(), pressed{0.78f, 0.78f, 0.78f, 1}, disabled{0.78f, 0.78f, 0.78f, 0.5f};
    TemplateRef target;

    Engine::Component* Create(Engine::Node& node) const override {
        auto* b = node.AddComponent<UIButton>();
        b->SetInteractable(interactable);
        b->SetColors(normal, pressed, disabled);
        b->isZoom = isZoom;
        b->distant = distant;
        b->clickDistant = clickDistant;
        return b;
    }
    // The target may sit on another node, so it is resolved through the linker and not in Create.
    // With no component reference, or one that is not a Graphic, the button's target is left as it
    // was.
    void Link(Engine::Component& component, const Engine::TemplateLinker& linker) const override {
        if (target.kind != TemplateRef::Kind::Component) return;
        auto* graphic = dynamic_cast<Engine::Graphic*>(linker.ComponentAt(target.node, target.component));
        if (graphic) static_cast<UIButton&>(component).SetTargetGraphic(graphic);
    }
};

std::shared_ptr<const Engine::ComponentRecipe> ParseUIButton(Engine::PropertyReader& r) {
    auto recipe = std::make_shared<UIButtonRecipe>();
    // The fallbacks for the switches and durations are repeated here as literals, and these decide
    // what a template gets. The colours fall back to the recipe's own initial values.
    recipe->interactable = r.Bool("interactable", true);
    recipe->normal = r.ReadColor("normalColor", recipe->normal);
    recipe->pressed = r.ReadColor("pressedColor", recipe->pressed);
    recipe->disabled = r.ReadColor("disabledColor", recipe->disabled);
    recipe->isZoom = r.Bool("isZoom", true);
    recipe->distant = r.Float("distant", 0.2f);
    recipe->clickDistant = r.Float("clickDistant", 1);
    // Zero passes; negative durations are reported under the property's path.
    if (recipe->distant < 0) r.Fail(r.PathOf("distant"), "expected a duration of 0 or more");
    if (recipe->clickDistant < 0) r.Fail(r.PathOf("clickDistant"), "expected a duration of 0 or more");
    // Leaving the property out keeps the default reference. An explicit "none" reference is
    // accepted too; other kinds are reported.
    if (const auto* t = r.Raw("targetGraphic")) {
        recipe->target = r.Reference(*t, r.PathOf("targetGraphic"));
        if (recipe->target.kind != TemplateRef::Kind::Component && recipe->target.kind != TemplateRef::Kind::None)
            r.Fail(r.PathOf("targetGraphic"), "expected a graphic: {\"node\": path, \"component\": \"Image\"}");
    }
    return recipe;
}

}  // namespace

void RegisterWidgetComponents() {
    static std::once_flag once;
    // Later and concurrent calls find the work done. If a registration throws, the flag stays
    // unset and the next call tries again.
    std::call_once(once, [] {
        auto& registry = Engine::ComponentRegistry::Global();
        registry.Register(UIButton::kTypeName, ParseUIButton);
        registry.Register(UITextLabel::kTypeName, [](Engine::PropertyReader&) -> std::shared_ptr<const Engine::ComponentRecipe> {
            return std::make_shared<const Engine::SimpleRecipe<UITextLabel>>();
        });
    });
}

}  // namespace Game
