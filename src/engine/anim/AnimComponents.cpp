/*
 * Builds animation components from template properties in separate steps. A parser reads the JSON
 * into a recipe, Create adds a component with the plain values, and Link then resolves the asset
 * references, which need a linker. CheckLinks resolves the same references without a component and
 * collects the faults that Link would log. RegisterAnimationComponents ties each component name to
 * its parser in the global registry.
 */
#include "engine/anim/AnimComponents.h"

#include <mutex>

#include "engine/anim/AnimationSet.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/JsonAsset.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

// The animation set a template names by asset reference. Null when it is not a loaded JSON asset
// (`fault` says so) or is not a valid set (its own faults, with its file and JSON paths, go to
// `errors`).
std::shared_ptr<const AnimationSet> ResolveSet(const TemplateRef& ref, const TemplateLinker& linker,
                                               std::vector<AssetError>& errors, std::string& fault) {
    // No fault is set here: ReadAssetRef has already reported a wrong kind or a missing required
    // key while parsing.
    if (ref.kind != TemplateRef::Kind::Asset) return nullptr;
    // The cast gives null both for an address with nothing loaded and for an asset of another
    // type, so the two share one message.
    auto asset = std::dynamic_pointer_cast<const JsonAsset>(linker.AssetAt(ref.address));
    if (!asset) {
        fault = "no loaded JSON asset \"" + ref.address + "\"";
        return nullptr;
    }
    return AnimationSet::FromAsset(asset, errors);
}

// Every sprite a set's sprite tracks name in their atlas; `fault` is the first that is missing.
bool SpritesOfSet(const AnimationSet& set, const TemplateLinker& linker, std::string& fault) {
    // Stops at the first missing sprite, so a set with several shows them one at a time as each is
    // mended.
    for (const auto& [name, clip] : set.Clips())
        for (const auto& track : clip.tracks) {
            // Without an atlas there is no sheet to look in, so the sprite names of such a track
            // go unchecked.
            if (track.Property() != AnimatedProperty::Sprite || track.Atlas().empty()) continue;
            // Tracks hold the atlas as a bare address, while the linker's lookup takes a
            // reference, so one is built for it.
            TemplateRef atlas;
            atlas.kind = TemplateRef::Kind::Asset;
            atlas.address = track.Atlas();
            for (const auto& key : track.Keys())
                if (!linker.SpriteAt(atlas, key.value.sprite, fault)) {
                    // The linker's message says nothing of the clip it was asked for, so the clip
                    // and file are put in front.
                    fault = "clip \"" + name + "\" of \"" + set.File() + "\": " + fault;
                    return false;
                }
        }
    return true;
}

// The set a component links to, its faults logged as the copy is made.
std::shared_ptr<const AnimationSet> LinkSet(const TemplateRef& ref, const TemplateLinker& linker, const Node& node,
                                            const char* what) {
    // Link has no error list to add to, so the faults are gathered here and logged with the node's
    // path. The result may be null, and the callers hand it on as it is. Sprites named by tracks
    // are not looked up here; only CheckSet does that.
    std::vector<AssetError> errors;
    std::string fault;
    auto set = ResolveSet(ref, linker, errors, fault);
    const std::string where = std::string(what) + " on \"" + node.Path() + "\": ";
    if (!fault.empty()) Log::Error(where + fault);
    for (const auto& e : errors) Log::Error(where + e.Text());
    return set;
}

// The same faults, collected for the checker. Null when the set cannot be had.
std::shared_ptr<const AnimationSet> CheckSet(const TemplateRef& ref, const char* property, const TemplateLinker& linker,
                                             const ComponentSource& where, std::vector<AssetError>& errors) {
    std::string fault;
    auto set = ResolveSet(ref, linker, errors, fault);
    if (!fault.empty()) errors.push_back(where.At(property, fault));
    // The fault text can be reused: ResolveSet fills it only when it returns null, so with a set
    // in hand it is still empty. A set that failed is not searched, which avoids follow-on errors.
    if (set && !SpritesOfSet(*set, linker, fault)) errors.push_back(where.At(property, fault));
    return set;
}

// Null without a log when there is no atlas reference, null with a log when the atlas or the
// sprite cannot be had. The component stays on the node either way.
std::shared_ptr<const Sprite> LinkSprite(const TemplateRef& atlas, const std::string& name, const TemplateLinker& linker,
                                         const Node& node, const char* what) {
    if (atlas.kind != TemplateRef::Kind::Asset) return nullptr;
    std::string fault;
    auto sprite = linker.SpriteAt(atlas, name, fault);
    if (!sprite) Log::Error(std::string(what) + " on \"" + node.Path() + "\": " + fault);
    return sprite;
}

// Half a pair, an atlas without a name or a name without an atlas, is passed over because
// ReadSprite has already reported it.
void CheckSprite(const TemplateRef& atlas, const std::string& name, const TemplateLinker& linker,
                 const ComponentSource& where, std::vector<AssetError>& errors) {
    std::string fault;
    if (atlas.kind == TemplateRef::Kind::Asset && !name.empty() && !linker.SpriteAt(atlas, name, fault))
        errors.push_back(where.At("sprite", fault));
}

// A missing key keeps the fallback silently, while a malformed value keeps it and reports a fault.
// 2 gives a range of just 2, and [1, 3] gives 1 to 3; an array of any other length is refused.
RandomRange ReadRange(PropertyReader& r, const std::string& key, RandomRange fallback) {
    const auto* v = r.Raw(key);
    if (!v) return fallback;
    float a = 0, b = 0;
    if (PropertyReader::FiniteNumber(*v, a)) return RandomRange(a);
    if (v->is_array() && v->size() == 2 && PropertyReader::FiniteNumber((*v)[0], a) && PropertyReader::FiniteNumber((*v)[1], b))
        return RandomRange(a, b);
    r.Fail(r.PathOf(key), "expected a number or [min, max]");
    return fallback;
}

// Holds what the template says, not a live component. Create and Link are const and write only to
// the component, so one recipe can serve many nodes.
class AnimatorRecipe final : public ComponentRecipe {
public:
    TemplateRef controller;
    float speed = 1;
    bool unscaled = false;
    Component* Create(Node& node) const override {
        auto* a = node.AddComponent<Animator>();
        a->SetSpeed(speed);
        a->SetUnscaledTime(unscaled);
        return a;
    }
    // The cast is unchecked: the component has to be one that this recipe's Create made. The same
    // holds for the other recipes.
    void Link(Component& c, const TemplateLinker& linker) const override {
        auto& a = static_cast<Animator&>(c);
        a.SetController(LinkSet(controller, linker, *a.GetNode(), "Animator"));
    }
    void CheckLinks(const TemplateLinker& linker, const ComponentSource& where, std::vector<AssetError>& errors) const override {
        // The returned set is not needed here; the faults added to the list are the result.
        CheckSet(controller, "controller", linker, where, errors);
    }
};

// An empty animation name means that none is started when the component is linked.
class SkeletonRecipe final : public ComponentRecipe {
public:
    TemplateRef data;
    std::string animation;
    bool loop = false;
    float timeScale = 1, defaultMix = 0;
    Component* Create(Node& node) const override {
        auto* s = node.AddComponent<SkeletonAnimation>();
        s->SetTimeScale(timeScale);
        s->SetDefaultMix(defaultMix);
        return s;
    }
    void Link(Component& c, const TemplateLinker& linker) const override {
        auto& s = static_cast<SkeletonAnimation&>(c);
        // The data goes in before the animation, since the next line starts one only when the
        // component has data to find it in.
        s.SetData(LinkSet(data, linker, *s.GetNode(), "SkeletonAnimation"));
        if (!animation.empty() && s.Data()) s.SetAnimation(0, animation, loop);
    }
    void CheckLinks(const TemplateLinker& linker, const ComponentSource& where, std::vector<AssetError>& errors) const override {
        auto set = CheckSet(data, "data", linker, where, errors);
        // The name is looked up only in a set that loaded, so a broken data reference does not
        // also report a missing animation.
        if (set && !animation.empty() && !set->FindClip(animation))
            errors.push_back(where.At("animation", "no animation \"" + animation + "\" in \"" + data.address + "\""));
    }
};

// Keeps a full settings block, which Create copies into each component. Link puts the sprite into
// the component's copy, so the recipe itself stays unchanged.
class ParticleRecipe final : public ComponentRecipe {
public:
    ParticleSettings settings;
    TemplateRef atlas;
    std::string sprite;
    Component* Create(Node& node) const override {
        auto* p = node.AddComponent<ParticleSystem>();
        p->Settings() = settings;
        return p;
    }
    void Link(Component& c, const TemplateLinker& linker) const override {
        auto& p = static_cast<ParticleSystem&>(c);
        // An empty name leaves the sprite as the copied settings have it and logs nothing.
        if (!sprite.empty()) p.Settings().sprite = LinkSprite(atlas, sprite, linker, *p.GetNode(), "ParticleSystem");
    }
    void CheckLinks(const TemplateLinker& linker, const ComponentSource& where, std::vector<AssetError>& errors) const override {
        CheckSprite(atlas, sprite, linker, where, errors);
    }
};

// The initial values are also the template defaults, because ParseTrail passes them as its
// fallbacks; changing one here changes every trail that omits the property.
class TrailRecipe final : public ComponentRecipe {
public:
    float time = 0.5f, startWidth = 10, endWidth = 0, minVertexDistance = 1;
    // The end colour is white with alpha 0, so by default a trail fades out without shifting its
    // hue.
    Color startColor = Color::White(), endColor{1, 1, 1, 0};
    bool emitting = true;
    TemplateRef atlas;
    std::string sprite;
    Component* Create(Node& node) const override {
        auto* t = node.AddComponent<TrailRenderer>();
        t->SetTime(time);
        t->SetWidths(startWidth, endWidth);
        t->SetColors(startColor, endColor);
        t->SetMinVertexDistance(minVertexDistance);
        t->SetEmitting(emitting);
        return t;
    }
    void Link(Component& c, const TemplateLinker& linker) const override {
        auto& t = static_cast<TrailRenderer&>(c);
        if (!sprite.empty()) t.SetSprite(LinkSprite(atlas, sprite, linker, *t.GetNode(), "TrailRenderer"));
    }
    void CheckLinks(const TemplateLinker& linker, const ComponentSource& where, std::vector<AssetError>& errors) const override {
        CheckSprite(atlas, sprite, linker, where, errors);
    }
};

// The required flag matters only when the key is absent: then it decides between a fault and an
// empty reference. A value that is present must read as an asset or as none in both cases.
TemplateRef ReadAssetRef(PropertyReader& r, const std::string& key, bool required) {
    const auto* v = r.Raw(key);
    if (!v) {
        if (required) r.Fail(r.PathOf(key), "expected an asset reference {\"asset\": \"label/.../name\"}");
        return {};
    }
    TemplateRef ref = r.Reference(*v, r.PathOf(key));
    if (ref.kind != TemplateRef::Kind::Asset && ref.kind != TemplateRef::Kind::None)
        r.Fail(r.PathOf(key), "expected an asset reference {\"asset\": \"label/.../name\"}");
    return ref;
}

// Atlas and sprite come together or not at all. The fault is placed on the missing half: an atlas
// alone is reported at "sprite", a sprite alone at "atlas".
void ReadSprite(PropertyReader& r, TemplateRef& atlas, std::string& sprite) {
    atlas = ReadAssetRef(r, "atlas", false);
    sprite = r.String("sprite", "");
    if (atlas.kind == TemplateRef::Kind::Asset && sprite.empty()) r.Fail(r.PathOf("sprite"), "an atlas needs a sprite name");
    if (atlas.kind != TemplateRef::Kind::Asset && !sprite.empty())
        r.Fail(r.PathOf("atlas"), "a sprite needs its atlas: {\"asset\": \"label/.../atlas\"}");
}

// Each property falls back to the value ParticleSettings starts with, so an empty template gives
// the default system. Faults go to the reader and the recipe is returned all the same.
std::shared_ptr<const ComponentRecipe> ParseParticles(PropertyReader& r) {
    auto recipe = std::make_shared<ParticleRecipe>();
    ParticleSettings& s = recipe->settings;
    s.duration = r.Float("duration", s.duration);
    s.looping = r.Bool("looping", s.looping);
    s.playOnAwake = r.Bool("playOnAwake", s.playOnAwake);
    s.startLifetime = ReadRange(r, "startLifetime", s.startLifetime);
    s.startSpeed = ReadRange(r, "startSpeed", s.startSpeed);
    s.startSize = ReadRange(r, "startSize", s.startSize);
    s.startRotation = ReadRange(r, "startRotation", s.startRotation);
    s.startColor = r.ReadColor("startColor", s.startColor);
    // Falls back to the start colour read just above, so the order matters: a template with only
    // startColor gets the same colour at both ends.
    s.startColorOther = r.ReadColor("startColorOther", s.startColor);
    s.gravityModifier = r.Float("gravityModifier", s.gravityModifier);
    s.maxParticles = r.Int("maxParticles", s.maxParticles);
    const std::string space = r.String("space", "Local");
    // "Local", written or implied, leaves the space as ParticleSettings sets it; any other word is
    // a fault.
    if (space == "World") s.space = ParticleSpace::World;
    else if (space != "Local") r.Fail(r.PathOf("space"), "expected \"Local\" or \"World\"");
    s.unscaledTime = r.Bool("unscaledTime", s.unscaledTime);
    s.rateOverTime = r.Float("rateOverTime", s.rateOverTime);
    if (const auto* bursts = r.Raw("bursts")) {
        // Reading stops at the first bad entry and the whole list is reported once. Entries before
        // it are already in the settings.
        bool ok = bursts->is_array();
        for (size_t i = 0; ok && i < bursts->size(); ++i) {
            const auto& b = (*bursts)[i];
            float time = 0;
            // Each contains test has to come before its [] access, because on a const JSON object
            // a missing key must not be indexed. The count must be written as an integer: 20
            // passes, 20.0 does not.
            ok = b.is_object() && b.contains("time") && PropertyReader::FiniteNumber(b["time"], time) && b.contains("count") &&
                 b["count"].is_number_integer();
            if (ok) s.bursts.push_back({time, b["count"].get<int>()});
        }
        if (!ok) r.Fail(r.PathOf("bursts"), "expected a list of {\"time\": seconds, \"count\": n}");
    }
    s.circleRadius = r.Float("circleRadius", s.circleRadius);
    s.arcDegrees = r.Float("arcDegrees", s.arcDegrees);
    s.fromEdge = r.Bool("fromEdge", s.fromEdge);
    s.endColorMultiplier = r.ReadColor("endColorMultiplier", s.endColorMultiplier);
    const int seed = r.Int("randomSeed", 0);
    // A negative seed becomes 0; cast directly, -1 would turn into the largest 64-bit number.
    s.randomSeed = seed > 0 ? static_cast<uint64_t>(seed) : 0;
    if (s.duration <= 0) r.Fail(r.PathOf("duration"), "expected a duration above 0");
    if (s.maxParticles < 0) r.Fail(r.PathOf("maxParticles"), "expected 0 or more");
    ReadSprite(r, recipe->atlas, recipe->sprite);
    return recipe;
}

// Works like ParseParticles: the recipe's own values are the fallbacks, and a time of 0 or less is
// reported after everything has been read.
std::shared_ptr<const ComponentRecipe> ParseTrail(PropertyReader& r) {
    auto recipe = std::make_shared<TrailRecipe>();
    recipe->time = r.Float("time", recipe->time);
    recipe->startWidth = r.Float("startWidth", recipe->startWidth);
    recipe->endWidth = r.Float("endWidth", recipe->endWidth);
    recipe->startColor = r.ReadColor("startColor", recipe->startColor);
    recipe->endColor = r.ReadColor("endColor", recipe->endColor);
    recipe->minVertexDistance = r.Float("minVertexDistance", recipe->minVertexDistance);
    recipe->emitting = r.Bool("emitting", recipe->emitting);
    if (recipe->time <= 0) r.Fail(r.PathOf("time"), "expected a time above 0");
    ReadSprite(r, recipe->atlas, recipe->sprite);
    return recipe;
}

}  // namespace

void RegisterAnimationComponents() {
    static std::once_flag once;
    // Runs the registration once even when several threads call at the same time; the later ones
    // wait until it is done.
    std::call_once(once, [] {
        auto& registry = ComponentRegistry::Global();
        registry.Register("Animator", [](PropertyReader& r) -> std::shared_ptr<const ComponentRecipe> {
            auto recipe = std::make_shared<AnimatorRecipe>();
            // The controller is required, so a template without one is reported at parsing and not
            // first at linking.
            recipe->controller = ReadAssetRef(r, "controller", true);
            recipe->speed = r.Float("speed", 1);
            recipe->unscaled = r.Bool("unscaledTime", false);
            return recipe;
        });
        registry.Register("SkeletonAnimation", [](PropertyReader& r) -> std::shared_ptr<const ComponentRecipe> {
            auto recipe = std::make_shared<SkeletonRecipe>();
            recipe->data = ReadAssetRef(r, "data", true);
            // Optional: the empty default is what SkeletonRecipe takes as no animation to start.
            recipe->animation = r.String("animation", "");
            recipe->loop = r.Bool("loop", false);
            recipe->timeScale = r.Float("timeScale", 1);
            recipe->defaultMix = r.Float("defaultMix", 0);
            return recipe;
        });
        registry.Register("ParticleSystem", ParseParticles);
        registry.Register("TrailRenderer", ParseTrail);
    });
}

}  // namespace Engine
