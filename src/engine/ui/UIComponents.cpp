/*
 * Turns the JSON properties of UI components into recipes that can build those components on
 * nodes. RegisterUIComponents gives the registry one parser per type name; a parser reads and
 * checks the properties once through a PropertyReader and returns a shared, constant recipe.
 * Create then adds the component to a node and applies the values, while Link fills in what refers
 * to something outside the component, such as a sprite, a graphic or another node. Faults in the
 * properties go to the reader's Fail with the path of the property, and parsing carries on with
 * the rest.
 */
#include "engine/ui/UIComponents.h"

#include <map>
#include <mutex>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/input/CanvasScaler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace Engine {
namespace {

// Maps a string property to an enum value through `names`, matching the exact spelling and case.
// An absent key gives the fallback quietly; an unknown word gives it too, but is reported through
// Fail.
template <class E>
E Choice(PropertyReader& r, const std::string& key, E fallback, const std::map<std::string, E>& names) {
    if (!r.Has(key)) return fallback;
    const std::string v = r.String(key, "");
    auto it = names.find(v);
    if (it != names.end()) return it->second;
    std::string known;
    // The map is ordered by key, so the message lists the names alphabetically, as in "Filled,
    // Simple, Sliced".
    for (const auto& [name, _] : names) known += (known.empty() ? "" : ", ") + name;
    r.Fail(r.PathOf(key), "unknown value \"" + v + "\" (one of " + known + ")");
    return fallback;
}

// Shared by a label's `alignment` and a layout group's `childAlignment`, so both take the same
// names.
const std::map<std::string, TextAnchor> kAnchors = {
    {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight},
};

// The material of a graphic: a shader name and its parameters ({"_Slider": 100, "_Center": [x, y, z, w]}).
std::shared_ptr<Material> ReadMaterial(PropertyReader& r) {
    // No material is a normal case: the null pointer makes Apply leave the graphic's material
    // alone.
    if (!r.Has("material")) return nullptr;
    const std::string shader = r.String("material", "UI/Default");
    // The name is checked first so that an unknown shader becomes a fault at the property's path
    // and Create is called only with a known one.
    if (!Material::ShaderByName(shader)) {
        r.Fail(r.PathOf("material"), "unknown shader \"" + shader + "\"");
        return nullptr;
    }
    auto m = Material::Create(shader);
    if (const auto* params = r.Raw("materialParams")) {
        if (!params->is_object()) {
            r.Fail(r.PathOf("materialParams"), "expected an object of parameters by name");
            // The material is still returned, without any of the parameters, since its shader was
            // valid.
            return m;
        }
        for (const auto& [name, v] : params->items()) {
            // Starts at zero so that a short array is padded: [0.5, 0.25] is set as the vector
            // (0.5, 0.25, 0, 0).
            float f[4] = {0, 0, 0, 0};
            if (PropertyReader::FiniteNumber(v, f[0])) {
                m->SetFloat(name, f[0]);
            } else if (v.is_array() && v.size() <= 4 && [&] {
                           for (size_t i = 0; i < v.size(); ++i)
                               if (!PropertyReader::FiniteNumber(v[i], f[i])) return false;
                           return true;
                       }()) {
                m->SetVector(name, {f[0], f[1], f[2], f[3]});
            } else {
                // One bad parameter is reported under its own name and skipped; the others are
                // still set.
                r.Fail(r.PathOf("materialParams") + "/" + name, "expected a number or up to four numbers");
            }
        }
    }
    return m;
}

// The properties shared by images and labels. The recipe keeps one parsed copy, and Apply puts it
// on each component made from it.
struct GraphicProps {
    Color color = Color::White();
    bool raycastTarget = true;
    std::shared_ptr<Material> material;
    // The caller chooses the raycast default because it differs by type: ParseImage passes true
    // and ParseText false, so a label is a raycast target only when its template says so.
    void Read(PropertyReader& r, bool raycastDefault) {
        color = r.ReadColor("color", Color::White());
        raycastTarget = r.Bool("raycastTarget", raycastDefault);
        material = ReadMaterial(r);
    }
    void Apply(Graphic& g) const {
        g.SetColor(color);
        g.SetRaycastTarget(raycastTarget);
        // Each copy gets its own material, so that one spotlight moving does not move another.
        if (material) g.SetMaterial(material->Clone());
    }
};

// Create sets everything the properties alone decide; the sprite has to wait for Link, where the
// linker can look it up in the atlas. The recipe is not changed by either, so it can serve many
// images.
class ImageRecipe final : public ComponentRecipe {
public:
    GraphicProps graphic;
    TemplateRef atlas;
    std::string sprite;
    Image::Type type = Image::Type::Simple;
    Image::FillMethod method = Image::FillMethod::Horizontal;
    Image::FillOrigin origin = Image::FillOrigin::Left;
    float amount = 1;
    bool clockwise = true, preserveAspect = false, nativeSize = false, slicedFill = false;

    Component* Create(Node& node) const override {
        auto* img = node.AddComponent<Image>();
        graphic.Apply(*img);
        img->SetType(type);
        img->SetFillMethod(method);
        img->SetFillOrigin(origin);
        img->SetFillAmount(amount);
        img->SetFillClockwise(clockwise);
        img->SetSlicedFill(slicedFill);
        img->SetPreserveAspect(preserveAspect);
        return img;
    }
    void Link(Component& component, const TemplateLinker& linker) const override {
        // An image without an atlas is valid and simply has no sprite to look up.
        if (atlas.kind != TemplateRef::Kind::Asset) return;
        auto& img = static_cast<Image&>(component);
        std::string fault;
        // On failure SpriteAt returns null and `fault` holds the reason, which is logged with the
        // node's path; the image then stays without the sprite and the rest of the linking is
        // unaffected.
        auto s = linker.SpriteAt(atlas, sprite, fault);
        if (!s) {
            Log::Error("Image on \"" + img.GetNode()->Path() + "\": " + fault);
            return;
        }
        img.SetSprite(std::move(s));
        // Comes after SetSprite and only when the sprite was found, as the native size is that of
        // the sprite.
        if (nativeSize) img.SetNativeSize();
    }
    // Makes the same lookup as Link under the same condition, but needs no component and adds the
    // failure to `errors` instead of logging it. Keep the two in step, or a template could pass
    // this check and still fail to link.
    void CheckLinks(const TemplateLinker& linker, const ComponentSource& where, std::vector<AssetError>& errors) const override {
        std::string fault;
        if (atlas.kind == TemplateRef::Kind::Asset && !linker.SpriteAt(atlas, sprite, fault))
            errors.push_back(where.At("sprite", fault));
    }
};

// Reads the properties in order and then checks the combinations that no single property can show
// to be wrong. The recipe is returned even when a fault was reported.
std::shared_ptr<const ComponentRecipe> ParseImage(PropertyReader& r) {
    auto recipe = std::make_shared<ImageRecipe>();
    recipe->graphic.Read(r, true);
    if (const auto* a = r.Raw("atlas")) recipe->atlas = r.Reference(*a, r.PathOf("atlas"));
    recipe->sprite = r.String("sprite", "");
    // Atlas and sprite go together: this catches an atlas without a sprite, the next check a
    // sprite without an atlas. Having neither is allowed.
    if (recipe->atlas.kind == TemplateRef::Kind::Asset && recipe->sprite.empty())
        r.Fail(r.PathOf("sprite"), "an image with an atlas names its sprite");
    if (recipe->atlas.kind != TemplateRef::Kind::Asset && !recipe->sprite.empty())
        r.Fail(r.PathOf("atlas"), "a sprite needs its atlas: {\"asset\": \"label/.../atlas\"}");
    recipe->type = Choice(r, "type", Image::Type::Simple,
                          {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}});
    recipe->method = Choice(r, "fillMethod", Image::FillMethod::Horizontal,
                            {{"Horizontal", Image::FillMethod::Horizontal}, {"Vertical", Image::FillMethod::Vertical},
                             {"Radial360", Image::FillMethod::Radial360}});
    recipe->origin = Choice(r, "fillOrigin", Image::FillOrigin::Left,
                            {{"Left", Image::FillOrigin::Left}, {"Right", Image::FillOrigin::Right},
                             {"Bottom", Image::FillOrigin::Bottom}, {"Top", Image::FillOrigin::Top}});
    recipe->amount = r.Float("fillAmount", 1);
    // Both ends are allowed: 0 is an empty fill and 1 a full one. The value is reported, not
    // clamped.
    if (recipe->amount < 0 || recipe->amount > 1) r.Fail(r.PathOf("fillAmount"), "expected a number from 0 to 1");
    recipe->clockwise = r.Bool("clockwise", true);
    recipe->slicedFill = r.Bool("slicedFill", false);
    // Must follow the reading of `type` and `fillMethod`. Since `type` defaults to Simple, setting
    // `slicedFill` alone is a fault; it needs "Filled" written out, while the default method
    // Horizontal will do.
    if (recipe->slicedFill && (recipe->type != Image::Type::Filled || recipe->method == Image::FillMethod::Radial360))
        r.Fail(r.PathOf("slicedFill"), "a sliced fill needs the type Filled with the fill method Horizontal or Vertical");
    recipe->preserveAspect = r.Bool("preserveAspect", false);
    recipe->nativeSize = r.Bool("nativeSize", false);
    return recipe;
}

// A label refers to nothing outside itself, so it needs no recipe class with a Link step: a
// function that sets the parsed values is enough.
std::shared_ptr<const ComponentRecipe> ParseText(PropertyReader& r) {
    GraphicProps g;
    g.Read(r, false);
    const std::string text = r.String("text", "");
    const float size = r.Float("fontSize", Text::kDefaultFontSize);
    if (size <= 0) r.Fail(r.PathOf("fontSize"), "expected a size above 0");
    const TextAnchor alignment = Choice(r, "alignment", TextAnchor::UpperLeft, kAnchors);
    const bool wrap = r.Bool("wrap", true), rich = r.Bool("richText", Text::kDefaultRichText);
    const float spacing = r.Float("lineSpacing", 1);
    // Stays empty unless the property is present, which keeps "no outline" apart from an outline
    // in some colour. The width is read either way and has no bearing on that.
    std::optional<Color> outline;
    if (r.Has("outline")) outline = r.ReadColor("outline", Color{0, 0, 0, 1});
    const float outlineWidth = r.Float("outlineWidth", Text::kDefaultOutlineWidth);
    // Captures by value because the recipe outlives this call and the reader. The captured
    // GraphicProps shares its material pointer, which Apply clones for each label.
    return std::make_shared<const SimpleRecipe<Text>>([=](Text& t) {
        g.Apply(t);
        t.SetText(text);
        t.SetFontSize(size);
        t.SetAlignment(alignment);
        t.SetWrap(wrap);
        t.SetRichText(rich);
        t.SetLineSpacing(spacing);
        t.SetOutline(outline, outlineWidth);
    });
}

// The colours and the interactable flag are set in Create. The target graphic is another component
// of the template, so it is looked up in Link.
class ButtonRecipe final : public ComponentRecipe {
public:
    bool interactable = true;
    Color normal = Color::White(), pressed{0.78f, 0.78f, 0.78f, 1}, disabled{0.78f, 0.78f, 0.78f, 0.5f};
    TemplateRef target;
    Component* Create(Node& node) const override {
        auto* b = node.AddComponent<Button>();
        b->SetColors(normal, pressed, disabled);
        b->SetInteractable(interactable);
        return b;
    }
    void Link(Component& component, const TemplateLinker& linker) const override {
        if (target.kind != TemplateRef::Kind::Component) return;
        // The cast yields null when the component found is not a Graphic, and that null is handed
        // to the button as its target.
        auto* g = dynamic_cast<Graphic*>(linker.ComponentAt(target.node, target.component));
        static_cast<Button&>(component).SetTargetGraphic(g);
    }
};

std::shared_ptr<const ComponentRecipe> ParseButton(PropertyReader& r) {
    auto recipe = std::make_shared<ButtonRecipe>();
    recipe->interactable = r.Bool("interactable", true);
    // The recipe's own initial values serve as fallbacks, so the default colours are written in
    // one place, in ButtonRecipe.
    recipe->normal = r.ReadColor("normalColor", recipe->normal);
    recipe->pressed = r.ReadColor("pressedColor", recipe->pressed);
    recipe->disabled = r.ReadColor("disabledColor", recipe->disabled);
    if (const auto* t = r.Raw("targetGraphic")) {
        recipe->target = r.Reference(*t, r.PathOf("targetGraphic"));
        // A reference of kind None is accepted as "no target", and Link leaves the button's target
        // untouched for it.
        if (recipe->target.kind != TemplateRef::Kind::Component && recipe->target.kind != TemplateRef::Kind::None)
            r.Fail(r.PathOf("targetGraphic"), "expected a graphic: {\"node\": path, \"component\": \"Image\"}");
    }
    return recipe;
}

// Content and viewport are nodes, so they are kept as references here and resolved in Link; the
// scrolling settings are plain values set in Create.
class ScrollRecipe final : public ComponentRecipe {
public:
    TemplateRef content, viewport;
    bool vertical = true, horizontal = false, inertia = true;
    float deceleration = 0.135f;
    Component* Create(Node& node) const override {
        auto* s = node.AddComponent<ScrollRect>();
        s->SetVertical(vertical);
        s->SetHorizontal(horizontal);
        s->SetInertia(inertia);
        s->SetDecelerationRate(deceleration);
        return s;
    }
    void Link(Component& component, const TemplateLinker& linker) const override {
        auto& s = static_cast<ScrollRect&>(component);
        // Each reference is resolved separately, so a scroll without a viewport still gets its
        // content.
        if (content.kind == TemplateRef::Kind::Node) s.SetContent(linker.NodeAt(content.node));
        if (viewport.kind == TemplateRef::Kind::Node) s.SetViewport(linker.NodeAt(viewport.node));
    }
};

std::shared_ptr<const ComponentRecipe> ParseScroll(PropertyReader& r) {
    auto recipe = std::make_shared<ScrollRecipe>();
    if (const auto* c = r.Raw("content")) recipe->content = r.Reference(*c, r.PathOf("content"));
    // Tested outside the `if` above so that an absent `content` is reported as well as one that
    // refers to something other than a node. The viewport is optional and has no such check.
    if (recipe->content.kind != TemplateRef::Kind::Node) r.Fail(r.PathOf("content"), "expected the content node: {\"node\": path}");
    if (const auto* v = r.Raw("viewport")) recipe->viewport = r.Reference(*v, r.PathOf("viewport"));
    recipe->vertical = r.Bool("vertical", true);
    recipe->horizontal = r.Bool("horizontal", false);
    recipe->inertia = r.Bool("inertia", true);
    recipe->deceleration = r.Float("decelerationRate", 0.135f);
    return recipe;
}

}  // namespace

void RegisterUIComponents() {
    static std::once_flag once;
    // call_once makes repeated and concurrent calls register once; a later call returns without
    // touching the registry.
    std::call_once(once, [] {
        auto& registry = ComponentRegistry::Global();
        registry.Register("CanvasScaler", [](PropertyReader& r) -> std::shared_ptr<const ComponentRecipe> {
            const Vec2 reference = r.ReadVec2("referenceResolution", {1080, 1920});
            const float match = r.Float("match", 0);
            // Either side at zero or below is a fault. CanvasScale in the template text reader
            // treats such a size as no canvas.
            if (reference.x <= 0 || reference.y <= 0) r.Fail(r.PathOf("referenceResolution"), "expected a size above 0");
            return std::make_shared<const SimpleRecipe<CanvasScaler>>([=](CanvasScaler& c) {
                c.SetReferenceResolution(reference);
                c.SetMatchWidthOrHeight(match);
            });
        });
        registry.Register("Image", ParseImage);
        registry.Register("Text", ParseText);
        registry.Register("Button", ParseButton);
        registry.Register("CanvasGroup", [](PropertyReader& r) -> std::shared_ptr<const ComponentRecipe> {
            const float alpha = r.Float("alpha", 1);
            const bool interactable = r.Bool("interactable", true), blocks = r.Bool("blocksRaycasts", true),
                       ignore = r.Bool("ignoreParentGroups", false);
            return std::make_shared<const SimpleRecipe<CanvasGroup>>([=](CanvasGroup& g) {
                g.SetAlpha(alpha);
                g.SetInteractable(interactable);
                g.SetBlocksRaycasts(blocks);
                g.SetIgnoreParentGroups(ignore);
            });
        });
        // RectMask has no properties, so the reader goes unnamed and the recipe has nothing to
        // apply.
        registry.Register("RectMask", [](PropertyReader&) -> std::shared_ptr<const ComponentRecipe> {
            return std::make_shared<const SimpleRecipe<RectMask>>();
        });
        registry.Register("VerticalLayoutGroup", [](PropertyReader& r) -> std::shared_ptr<const ComponentRecipe> {
            const float spacing = r.Float("spacing", 0);
            VerticalLayoutGroup::Padding pad;
            if (const auto* p = r.Raw("padding")) {
                float f[4];
                // All four elements must be finite numbers before `f` is used, as it starts
                // uninitialized. Otherwise the fault is reported and `pad` keeps its default.
                if (p->is_array() && p->size() == 4 && PropertyReader::FiniteNumber((*p)[0], f[0]) &&
                    PropertyReader::FiniteNumber((*p)[1], f[1]) && PropertyReader::FiniteNumber((*p)[2], f[2]) &&
                    PropertyReader::FiniteNumber((*p)[3], f[3]))
                    pad = {f[0], f[1], f[2], f[3]};
                else
                    r.Fail(r.PathOf("padding"), "expected [left, right, top, bottom]");
            }
            const TextAnchor alignment = Choice(r, "childAlignment", TextAnchor::UpperLeft, kAnchors);
            const bool control = r.Bool("controlChildWidth", false), fit = r.Bool("fitHeight", false);
            // The padding is captured as a finished value, so each group made from the recipe gets
            // the same four sides without the JSON being read again.
            return std::make_shared<const SimpleRecipe<VerticalLayoutGroup>>([=](VerticalLayoutGroup& v) {
                v.SetSpacing(spacing);
                v.SetPadding(pad);
                v.SetChildAlignment(alignment);
                v.SetControlChildWidth(control);
                v.SetFitHeight(fit);
            });
        });
        registry.Register("ScrollRect", ParseScroll);
    });
}

}  // namespace Engine
