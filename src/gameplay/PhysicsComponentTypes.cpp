/*
 * Turns the JSON properties of physics components into engine components, in two stages. A parser
 * reads the properties through a PropertyReader, reports bad values with Fail and returns a const
 * recipe; the recipe's Create then adds a component to a node and sets the stored values on it.
 * The parsers return their recipe even after a Fail, so the report on the reader is the only sign
 * that a value was refused. Bodies and colliders both read their optional material through
 * ReadMaterial, and the material table behind it is the state they share.
 */
#include "gameplay/PhysicsComponentTypes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace Game {
namespace {

using Engine::PropertyReader;
using Engine::Vec2;

// Materials are shared by name across every template that names them (the walls and the floor
// of a level share "ground", every ball shares "ball"), so tuning one tunes all its users. The
// first definition alive gives the values; the tunable parameters set them at level start.
Engine::PhysicsMaterial2DPtr SharedMaterial(const std::string& name, float friction, float bounciness) {
    // Function statics are shared by all callers, so the lock must cover both the lookup and the
    // insert; otherwise two threads could each make a material for the same name.
    static std::mutex mutex;
    // Weak pointers, so the table keeps no material alive: once its last owner lets go, the next
    // request for that name makes a new one with the numbers of that request.
    static std::map<std::string, std::weak_ptr<Engine::PhysicsMaterial2D>> materials;
    std::lock_guard lock(mutex);
    // A new name gets an empty weak_ptr from operator[], and its lock() is null just as for an
    // expired one, so both cases go on to create. While a material lives, the friction and
    // bounciness passed in are ignored.
    if (auto alive = materials[name].lock()) return alive;
    auto made = Engine::PhysicsMaterial2D::Create(name, friction, bounciness);
    materials[name] = made;
    return made;
}

// {"name": "ball", "friction": 0.2, "bounciness": 0.45}
Engine::PhysicsMaterial2DPtr ReadMaterial(PropertyReader& r) {
    // An absent property is no fault: the null result makes Apply and Create skip
    // SetSharedMaterial.
    const nlohmann::json* v = r.Raw("sharedMaterial");
    if (!v) return nullptr;
    const std::string path = r.PathOf("sharedMaterial");
    if (!v->is_object()) {
        r.Fail(path, "expected {\"name\", \"friction\", \"bounciness\"}");
        return nullptr;
    }
    // Keys left out keep these defaults, so every material written without a name shares the
    // single one called "material".
    std::string name = "material";
    float friction = Engine::PhysicsMaterial2D::kDefaultFriction;
    float bounciness = Engine::PhysicsMaterial2D::kDefaultBounciness;
    for (const auto& [key, value] : v->items()) {
        // FiniteNumber fills this inside the conditions below, so the range tests must stay to the
        // right of it.
        float number = 0;
        if (key == "name" && value.is_string()) {
            name = value.get<std::string>();
        } else if (key == "friction" && PropertyReader::FiniteNumber(value, number) && number >= 0) {
            friction = number;
        } else if (key == "bounciness" && PropertyReader::FiniteNumber(value, number) && number >= 0 && number <= 1) {
            bounciness = number;
        } else {
            // A known key ends up here when its value was refused, such as a bounciness of 1.5,
            // and the text tells that apart from a misspelt key. Either way the whole material is
            // dropped before SharedMaterial can enter its name.
            r.Fail(path + "/" + key, key == "name" || key == "friction" || key == "bounciness"
                                         ? "bad value (friction >= 0, bounciness 0..1, name a text)"
                                         : "unknown key");
            return nullptr;
        }
    }
    return SharedMaterial(name, friction, bounciness);
}

// The settings common to all collider recipes: Read fills them once at parse time, and Apply sets
// them on each collider that Create makes.
struct ColliderCommon {
    Vec2 offset;
    bool isTrigger = false;
    Engine::PhysicsMaterial2DPtr material;

    void Read(PropertyReader& r) {
        offset = r.ReadVec2("offset", {});
        isTrigger = r.Bool("isTrigger", false);
        material = ReadMaterial(r);
    }
    void Apply(Engine::Collider2D& c) const {
        c.SetOffset(offset);
        c.SetIsTrigger(isTrigger);
        if (material) c.SetSharedMaterial(material);
    }
};

// The parsed settings of a Rigidbody2D. The initial values repeat the fallbacks in ParseBody, so a
// change to a default belongs in both places.
class BodyRecipe final : public Engine::ComponentRecipe {
public:
    Engine::RigidbodyType2D type = Engine::RigidbodyType2D::Dynamic;
    float gravityScale = 1, mass = 1, linearDamping = 0, angularDamping = 0.05f;
    bool simulated = true, freezeRotation = false, bullet = false, sleepingAllowed = true;
    Engine::PhysicsMaterial2DPtr material;

    Engine::Component* Create(Engine::Node& node) const override {
        auto* b = node.AddComponent<Engine::Rigidbody2D>();
        b->SetBodyType(type);
        b->SetGravityScale(gravityScale);
        b->SetMass(mass);
        b->SetLinearDamping(linearDamping);
        b->SetAngularDamping(angularDamping);
        b->SetFreezeRotation(freezeRotation);
        b->SetBullet(bullet);
        b->SetSleepingAllowed(sleepingAllowed);
        b->SetSimulated(simulated);
        if (material) b->SetSharedMaterial(material);
        return b;
    }
};

std::shared_ptr<const Engine::ComponentRecipe> ParseBody(PropertyReader& r) {
    auto recipe = std::make_shared<BodyRecipe>();
    // An unknown text is reported and leaves the recipe at its initial Dynamic.
    const std::string type = r.String("bodyType", "Dynamic");
    if (type == "Dynamic") recipe->type = Engine::RigidbodyType2D::Dynamic;
    else if (type == "Kinematic") recipe->type = Engine::RigidbodyType2D::Kinematic;
    else if (type == "Static") recipe->type = Engine::RigidbodyType2D::Static;
    else r.Fail(r.PathOf("bodyType"), "expected Dynamic, Kinematic or Static");
    recipe->gravityScale = r.Float("gravityScale", 1);
    recipe->mass = r.Float("mass", 1);
    // Written as a negated test so that NaN is refused too; mass <= 0 would be false for NaN and
    // let it through.
    if (!(recipe->mass > 0)) r.Fail(r.PathOf("mass"), "expected a mass above 0");
    recipe->linearDamping = r.Float("linearDamping", 0);
    recipe->angularDamping = r.Float("angularDamping", 0.05f);
    recipe->simulated = r.Bool("simulated", true);
    recipe->freezeRotation = r.Bool("freezeRotation", false);
    recipe->bullet = r.Bool("bullet", false);
    recipe->sleepingAllowed = r.Bool("sleepingAllowed", true);
    recipe->material = ReadMaterial(r);
    return recipe;
}

// One recipe for the three collider kinds: T is the component to add and Shape the data that gives
// its outline. Create lets overload resolution pick the ApplyShape that fits T, so a new kind
// needs an overload here as well as a registration below.
template <class T, class Shape>
class ColliderRecipe final : public Engine::ComponentRecipe {
public:
    ColliderCommon common;
    Shape shape{};
    Engine::Component* Create(Engine::Node& node) const override {
        auto* c = node.AddComponent<T>();
        common.Apply(*c);
        ApplyShape(*c, shape);
        return c;
    }
    static void ApplyShape(Engine::CircleCollider2D& c, float radius) { c.SetRadius(radius); }
    static void ApplyShape(Engine::BoxCollider2D& c, Vec2 size) { c.SetSize(size); }
    static void ApplyShape(Engine::EdgeCollider2D& c, const std::vector<Vec2>& points) { c.SetPoints(points); }
};

}  // namespace

void RegisterPhysicsComponentTypes() {
    static std::once_flag once;
    // The first call registers the four types; a call from another thread meanwhile waits until
    // that is done, and later calls skip it.
    std::call_once(once, [] {
        auto& registry = Engine::ComponentRegistry::Global();
        registry.Register("Rigidbody2D", ParseBody);
        registry.Register("CircleCollider2D", [](PropertyReader& r) -> std::shared_ptr<const Engine::ComponentRecipe> {
            auto recipe = std::make_shared<ColliderRecipe<Engine::CircleCollider2D, float>>();
            recipe->common.Read(r);
            recipe->shape = r.Float("radius", 50);
            if (!(recipe->shape > 0)) r.Fail(r.PathOf("radius"), "expected a radius above 0");
            return recipe;
        });
        registry.Register("BoxCollider2D", [](PropertyReader& r) -> std::shared_ptr<const Engine::ComponentRecipe> {
            auto recipe = std::make_shared<ColliderRecipe<Engine::BoxCollider2D, Vec2>>();
            recipe->common.Read(r);
            recipe->shape = r.ReadVec2("size", {100, 100});
            // One bad side is enough: [100, 0] is reported although its width is fine.
            if (!(recipe->shape.x > 0 && recipe->shape.y > 0)) r.Fail(r.PathOf("size"), "expected both sides above 0");
            return recipe;
        });
        registry.Register("EdgeCollider2D", [](PropertyReader& r) -> std::shared_ptr<const Engine::ComponentRecipe> {
            auto recipe = std::make_shared<ColliderRecipe<Engine::EdgeCollider2D, std::vector<Vec2>>>();
            recipe->common.Read(r);
            // Without "points" the edge is a level line from x = -50 to x = 50.
            recipe->shape = {{-50, 0}, {50, 0}};
            // A given list replaces the default line instead of adding to it, hence the clear.
            if (const nlohmann::json* v = r.Raw("points")) {
                recipe->shape.clear();
                // Turns false at the first bad point and ends the loop, so one report covers the
                // whole list. With [[0, 0], [10]] the first point is stored, the second has one
                // number instead of two, and the Fail below follows.
                bool ok = v->is_array() && v->size() >= 2;
                for (size_t i = 0; ok && i < v->size(); ++i) {
                    const auto& p = (*v)[i];
                    Vec2 point;
                    ok = p.is_array() && p.size() == 2 && PropertyReader::FiniteNumber(p[0], point.x) &&
                         PropertyReader::FiniteNumber(p[1], point.y);
                    if (ok) recipe->shape.push_back(point);
                }
                if (!ok) r.Fail(r.PathOf("points"), "expected two or more points [x, y] of finite numbers");
            }
            return recipe;
        });
    });
}

}  // namespace Game
