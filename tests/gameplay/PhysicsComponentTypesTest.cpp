/*
 * Feeds small JSON templates with physics components through the template parser and checks both
 * what is built and what is refused. Parse registers the component types and wraps a component
 * list in a one-node template; a good one yields an asset whose copies are inspected, a bad one
 * yields no asset and an error that names the property. Errors are collected in a vector owned by
 * the caller.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using Json = nlohmann::json;

std::shared_ptr<Engine::TemplateAsset> Parse(const Json& components, std::vector<Engine::AssetError>& errors) {
    // Registering on each call lets every test run alone and in any order.
    Game::RegisterComponentTypes();
    return Engine::TemplateAsset::Parse(Json{{"format", 1}, {"root", {{"name", "thing"}, {"components", components}}}},
                                        "thing", "game_main", "game_main/thing.template.json", errors);
}

}  // namespace

TEST(PhysicsComponentTypes, TemplatesBuildBodiesCollidersAndSharedMaterials) {
    Engine::Runtime runtime;
    std::vector<Engine::AssetError> errors;
    const Json material = {{"name", "test_ball"}, {"friction", 0.3}, {"bounciness", 0.5}};
    auto asset = Parse(Json::array({{{"type", "Rigidbody2D"},
                                     {"properties", {{"gravityScale", 2.5}, {"mass", 3}, {"sharedMaterial", material}}}},
                                    {{"type", "CircleCollider2D"}, {"properties", {{"radius", 40}, {"offset", {1, 2}}}}}}),
                       errors);
    ASSERT_TRUE(asset) << (errors.empty() ? "" : errors[0].Text());
    // Two copies of one asset are made so that their materials can be compared by pointer: a
    // shared material is one object, not two with equal values.
    Engine::Node* a = asset->Instantiate(nullptr);
    Engine::Node* b = asset->Instantiate(nullptr);
    auto* body = a->GetComponent<Engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GravityScale(), 2.5f);
    EXPECT_EQ(body->Mass(), 3.0f);
    // Checked with ASSERT because the next line dereferences it.
    ASSERT_NE(body->SharedMaterial(), nullptr);
    EXPECT_FLOAT_EQ(body->SharedMaterial()->Friction(), 0.3f);
    EXPECT_EQ(body->SharedMaterial(), b->GetComponent<Engine::Rigidbody2D>()->SharedMaterial())
        << "every copy shares one material";
    auto* circle = a->GetComponent<Engine::CircleCollider2D>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->Radius(), 40.0f);
    EXPECT_EQ(circle->Offset(), (Engine::Vec2{1, 2}));

    auto walls = Parse(Json::array({{{"type", "BoxCollider2D"}, {"properties", {{"size", {60, 900}}, {"isTrigger", true}}}},
                                    {{"type", "EdgeCollider2D"}, {"properties", {{"points", {{0, 0}, {100, 0}, {100, 50}}}}}}}),
                       errors);
    ASSERT_TRUE(walls) << (errors.empty() ? "" : errors[0].Text());
    Engine::Node* w = walls->Instantiate(nullptr);
    EXPECT_EQ(w->GetComponent<Engine::BoxCollider2D>()->Size(), (Engine::Vec2{60, 900}));
    EXPECT_TRUE(w->GetComponent<Engine::BoxCollider2D>()->IsTrigger());
    // Three points describe two joined segments; a count of 3 shows that none was dropped and no
    // closing point was added.
    EXPECT_EQ(w->GetComponent<Engine::EdgeCollider2D>()->Points().size(), 3u);
}

TEST(PhysicsComponentTypes, BadPropertiesFailTheTemplateNamingThePath) {
    // Pairs one faulty component with the text its error must contain. A nested property is
    // written with a slash, as in sharedMaterial/grip.
    struct Case {
        Json component;
        const char* path;
    };
    // Each row holds a single fault, so the first error can only come from it. The faults are an
    // unknown body type, numbers out of range, an edge with one point, unknown keys, and numbers
    // too large: a float ends near 3.4e38, so 1e39 does not fit.
    const Case cases[] = {
        {{{"type", "Rigidbody2D"}, {"properties", {{"bodyType", "Floating"}}}}, "bodyType"},
        {{{"type", "Rigidbody2D"}, {"properties", {{"mass", 0}}}}, "mass"},
        {{{"type", "CircleCollider2D"}, {"properties", {{"radius", -1}}}}, "radius"},
        {{{"type", "BoxCollider2D"}, {"properties", {{"size", {0, 10}}}}}, "size"},
        {{{"type", "EdgeCollider2D"}, {"properties", {{"points", {{0, 0}}}}}}, "points"},
        {{{"type", "CircleCollider2D"}, {"properties", {{"sharedMaterial", {{"bounciness", 2}}}}}}, "sharedMaterial/bounciness"},
        {{{"type", "CircleCollider2D"}, {"properties", {{"sharedMaterial", {{"grip", 1}}}}}}, "sharedMaterial/grip"},
        {{{"type", "CircleCollider2D"}, {"properties", {{"radius", 5}, {"radious", 5}}}}, "radious"},
        // Numbers a float cannot hold would place a wall at infinity.
        {{{"type", "EdgeCollider2D"}, {"properties", {{"points", {{0, 0}, {1e39, 0}}}}}}, "points"},
        {{{"type", "BoxCollider2D"}, {"properties", {{"offset", {0, -1e39}}}}}, "offset"},
        {{{"type", "Rigidbody2D"}, {"properties", {{"gravityScale", 1e39}}}}, "gravityScale"},
        {{{"type", "CircleCollider2D"}, {"properties", {{"sharedMaterial", {{"friction", 1e39}}}}}}, "sharedMaterial/friction"},
    };
    for (const Case& c : cases) {
        std::vector<Engine::AssetError> errors;
        // A single bad property refuses the whole template, so no asset comes back.
        EXPECT_FALSE(Parse(Json::array({c.component}), errors)) << c.component.dump();
        // Stops the test before errors[0] is read from an empty list.
        ASSERT_FALSE(errors.empty()) << c.component.dump();
        // Only the path is searched for, which leaves the rest of the message free to change.
        EXPECT_NE(errors[0].Text().find(c.path), std::string::npos) << errors[0].Text();
    }
}
