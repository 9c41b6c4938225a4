/*
 * Gives animation code one way to read, write and blend any animatable property of a node. Values
 * travel as a PropertyValue, four floats and a sprite name, whatever the property is. ReadProperty
 * and WriteProperty pick the node or one of its components as the target and use the same order of
 * choice, so a value read from a node goes back to the same place. Both return false when the node
 * has nothing that carries the property.
 */
#include "engine/anim/AnimatedProperty.h"

#include "engine/anim/AnimationTargets.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Node.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace Engine {
namespace {

// The one list behind the name, parse and count functions. The number says how many of the four
// floats a property uses; a sprite uses none, as its value is a name. A new property needs a row
// here and a case in both ReadProperty and WriteProperty.
constexpr struct {
    AnimatedProperty property;
    const char* name;
    int components;
} kProperties[] = {
    {AnimatedProperty::Position, "position", 3},     {AnimatedProperty::AnchoredPosition, "anchoredPosition", 2},
    {AnimatedProperty::Scale, "scale", 3},           {AnimatedProperty::Rotation, "rotation", 1},
    {AnimatedProperty::Alpha, "alpha", 1},           {AnimatedProperty::Color, "color", 4},
    {AnimatedProperty::Size, "size", 2},             {AnimatedProperty::Active, "active", 1},
    {AnimatedProperty::Sprite, "sprite", 0},
};

// The targets are interfaces that unrelated components may implement, hence the dynamic cast. A
// component being destroyed is passed over, so the next match takes its place.
template <class T>
T* FirstOf(const Node& node) {
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* c = node.GetComponentAt(i);
        if (c->IsDestroying()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

// A group's alpha fades a whole popup; a lone graphic's alpha fades just itself. Groups and
// graphics, the usual alpha targets, are told by their draw role without a cast (an animated
// alpha is written on every frame).
AlphaTarget* AlphaOf(const Node& node) {
    // Two passes, so that a group wins even when a graphic stands before it in the component list.
    const size_t n = node.ComponentCount();
    for (size_t i = 0; i < n; ++i) {
        Component* c = node.GetComponentAt(i);
        // The cast is unchecked: a component that reports the Group role has to be a CanvasGroup,
        // and below, one with the Graphic role a Graphic.
        if (c->GetDrawRole() == Component::DrawRole::Group && !c->IsDestroying()) return static_cast<CanvasGroup*>(c);
    }
    for (size_t i = 0; i < n; ++i) {
        Component* c = node.GetComponentAt(i);
        if (c->IsDestroying()) continue;
        if (c->GetDrawRole() == Component::DrawRole::Graphic) return static_cast<Graphic*>(c);
        if (auto* t = dynamic_cast<AlphaTarget*>(c)) return t;
    }
    return nullptr;
}

}  // namespace

// The match is exact, case included; an unknown name gives no value.
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
    for (const auto& p : kProperties)
        if (name == p.name) return p.property;
    return std::nullopt;
}

const char* AnimatedPropertyName(AnimatedProperty property) {
    for (const auto& p : kProperties)
        if (p.property == property) return p.name;
    return "?";
}

// 0 means either a sprite or a property that is not in the table.
int ComponentCount(AnimatedProperty property) {
    for (const auto& p : kProperties)
        if (p.property == property) return p.components;
    return 0;
}

// These have no values in between, so BlendProperty switches them instead of mixing.
bool IsDiscrete(AnimatedProperty property) {
    return property == AnimatedProperty::Active || property == AnimatedProperty::Sprite;
}

bool ReadProperty(const Node& node, AnimatedProperty property, PropertyValue& out) {
    // Cleared first, so unused floats are 0 and nothing from an earlier read stays behind, even
    // when the result is false.
    out = PropertyValue{};
    auto& v = out.v;
    switch (property) {
        case AnimatedProperty::Position: {
            const Vec3 p = node.LocalPosition();
            v = {p.x, p.y, p.z, 0};
            return true;
        }
        case AnimatedProperty::AnchoredPosition: {
            const Vec2 p = node.AnchoredPosition();
            v = {p.x, p.y, 0, 0};
            return true;
        }
        case AnimatedProperty::Scale: {
            const Vec3 s = node.LocalScale();
            v = {s.x, s.y, s.z, 0};
            return true;
        }
        case AnimatedProperty::Rotation: v[0] = node.LocalRotation(); return true;
        case AnimatedProperty::Size: {
            const Vec2 s = node.Size();
            v = {s.x, s.y, 0, 0};
            return true;
        }
        // The node's own flag, which WriteProperty sets, without regard to its parents.
        case AnimatedProperty::Active: v[0] = node.ActiveSelf() ? 1.0f : 0.0f; return true;
        case AnimatedProperty::Alpha:
            if (auto* a = AlphaOf(node)) {
                v[0] = a->GetAlpha();
                return true;
            }
            return false;
        case AnimatedProperty::Color: {
            Color c;
            // A component that handles animated colour itself comes before a plain graphic, here
            // and in WriteProperty.
            if (auto* t = FirstOf<ColorTarget>(node)) c = t->GetAnimatedColor();
            else if (auto* g = node.GetComponent<Graphic>()) c = g->GetColor();
            else return false;
            v = {c.r, c.g, c.b, c.a};
            return true;
        }
        case AnimatedProperty::Sprite:
            if (auto* t = FirstOf<SpriteTarget>(node)) {
                out.sprite = t->GetAnimatedSprite();
                return true;
            }
            if (auto* image = node.GetComponent<Image>()) {
                // An image without a sprite reads as an empty name and still counts as a success.
                out.sprite = image->GetSprite() ? image->GetSprite()->name : std::string();
                return true;
            }
            return false;
    }
    return false;
}

bool WriteProperty(Node& node, AnimatedProperty property, const PropertyValue& value, const std::string& atlas) {
    const auto& v = value.v;
    switch (property) {
        case AnimatedProperty::Position: node.SetLocalPosition({v[0], v[1], v[2]}); return true;
        case AnimatedProperty::AnchoredPosition: node.SetAnchoredPosition({v[0], v[1]}); return true;
        case AnimatedProperty::Scale: node.SetLocalScale(Vec3{v[0], v[1], v[2]}); return true;
        case AnimatedProperty::Rotation: node.SetLocalRotation(v[0]); return true;
        case AnimatedProperty::Size: node.SetSize({v[0], v[1]}); return true;
        case AnimatedProperty::Active: {
            // Blended or interpolated input need not be exactly 0 or 1: 0.5 and above is on, 0.49
            // is off.
            const bool on = v[0] >= 0.5f;
            // Written only on a change, since an animation may repeat the same value frame after
            // frame.
            if (node.ActiveSelf() != on) node.SetActive(on);
            return true;
        }
        case AnimatedProperty::Alpha:
            if (auto* a = AlphaOf(node)) {
                a->SetAlpha(v[0]);
                return true;
            }
            return false;
        case AnimatedProperty::Color: {
            const Color c{v[0], v[1], v[2], v[3]};
            if (auto* t = FirstOf<ColorTarget>(node)) t->SetAnimatedColor(c);
            else if (auto* g = node.GetComponent<Graphic>()) g->SetColor(c);
            else return false;
            return true;
        }
        case AnimatedProperty::Sprite:
            if (auto* t = FirstOf<SpriteTarget>(node)) {
                if (t->GetAnimatedSprite() != value.sprite) t->SetAnimatedSprite(atlas, value.sprite);
                return true;
            }
            if (auto* image = node.GetComponent<Image>()) {
                // Already showing that name, so the atlas lookup is spared; this also succeeds
                // without an atlas.
                if (image->GetSprite() && image->GetSprite()->name == value.sprite) return true;
                if (atlas.empty()) return false;
                auto sheet = Assets::Instance().Find<SpriteAtlas>(atlas);
                // An atlas that is not loaded and a name it lacks both end in false, and the image
                // keeps the sprite it had.
                auto sprite = sheet ? sheet->GetSprite(value.sprite) : nullptr;
                if (!sprite) return false;
                image->SetSprite(std::move(sprite));
                return true;
            }
            return false;
    }
    return false;
}

// The ends return their value exactly, with no rounding. A discrete property takes the new value
// at any weight above 0. Others mix float by float: 10 to 20 at 0.25 gives 12.5. Rotation is mixed
// as a plain number too, so 350 to 10 at 0.5 passes through 180 and does not take the short way
// round.
PropertyValue BlendProperty(AnimatedProperty property, const PropertyValue& from, const PropertyValue& to, float w) {
    if (w >= 1) return to;
    if (w <= 0) return from;
    if (IsDiscrete(property)) return to;
    PropertyValue out = to;
    for (int i = 0; i < 4; ++i) out.v[static_cast<size_t>(i)] = Lerp(from.v[static_cast<size_t>(i)], to.v[static_cast<size_t>(i)], w);
    return out;
}

}  // namespace Engine
