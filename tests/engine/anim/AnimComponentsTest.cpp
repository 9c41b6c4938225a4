/*
 * Checks that JSON templates become working animation components and that faulty properties are
 * refused with the path of the fault. JSON text goes through Parse into a template asset.
 * Instantiate then builds a node from it, asking a callback for the assets its properties refer
 * to, and the tests read the components back from that node. Parse faults land in an error list,
 * while a missing asset shows up only at Instantiate, as a log line.
 */
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/assets/JsonAsset.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

using namespace Engine;
using nlohmann::json;

namespace {

std::shared_ptr<TemplateAsset> Parse(const std::string& text, std::vector<AssetError>& errors) {
    // Runs on every call so that a test works alone and in any order. Registration therefore has
    // to stand being repeated: the faulty-property loop calls this five times in one test.
    RegisterAnimationComponents();
    return TemplateAsset::Parse(json::parse(text), "fx", "game_main", "game_main/fx.template.json", errors);
}

}  // namespace

TEST(AnimComponents, TemplatesBuildAnimatorsSkeletonsParticlesAndTrails) {
    LogCapture log;
    Runtime runtime;
    std::vector<AssetError> errors;
    auto t = Parse(R"({"root": {"name": "fx", "components": [
        {"type": "Animator", "properties": {"controller": {"asset": "game_main/fx_anim"}, "speed": 2}},
        {"type": "SkeletonAnimation", "properties": {"data": {"asset": "game_main/fx_anim"}, "animation": "pulse", "loop": true, "timeScale": 2}},
        {"type": "ParticleSystem", "properties": {"bursts": [{"time": 0, "count": 4}], "startLifetime": [0.5, 1], "circleRadius": 20,
                                                  "startColor": [1, 0, 0, 1], "gravityModifier": 0.5, "space": "World", "playOnAwake": true}},
        {"type": "TrailRenderer", "properties": {"time": 0.3, "startWidth": 12, "endWidth": 2}}]}})",
                   errors);
    for (const auto& e : errors) ADD_FAILURE() << e.Text();
    ASSERT_TRUE(t);
    auto anim = std::make_shared<JsonAsset>(
        nlohmann::ordered_json::parse(R"({"clips": {"pulse": {"length": 1, "loop": true}}, "triggers": {"Pulse": "pulse"}})"), "fx_anim",
        "game_main", "game_main/fx_anim.json");
    // Animator and SkeletonAnimation both name this address, so one asset serves as controller and
    // as skeleton data. Any other address gets null.
    Node* fx = t->Instantiate(nullptr, [&](const std::string& address) -> AssetPtr {
        return address == "game_main/fx_anim" ? anim : nullptr;
    });
    ASSERT_TRUE(fx);
    auto* animator = fx->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->Controller());
    EXPECT_FLOAT_EQ(animator->Speed(), 2.0f);
    auto* skeleton = fx->GetComponent<SkeletonAnimation>();
    // The animation is already on track 0 here, before a single frame has run.
    ASSERT_TRUE(skeleton->GetCurrent(0));
    EXPECT_EQ(skeleton->GetCurrent(0)->Animation(), "pulse");
    EXPECT_FLOAT_EQ(skeleton->TimeScale(), 2.0f);
    auto* particles = fx->GetComponent<ParticleSystem>();
    EXPECT_TRUE(particles->IsEmitting());
    EXPECT_EQ(particles->Settings().space, ParticleSpace::World);
    // A two-number startLifetime is a range: [0.5, 1] gives a max of 1.
    EXPECT_FLOAT_EQ(particles->Settings().startLifetime.max, 1.0f);
    EXPECT_FLOAT_EQ(fx->GetComponent<TrailRenderer>()->StartWidth(), 12.0f);
    // The burst at time 0 needs a frame to be emitted. With lifetimes of at least 0.5 s, none of
    // its four particles can have expired after 1/60 s.
    runtime.Frame(1.0 / 60);
    EXPECT_EQ(particles->ParticleCount(), 4u);
}

// Each case holds one fault. A missing required key is reported at the path it would have had, a
// burst without a count at the whole bursts list rather than at its entry, and an unknown key such
// as "widht" is an error too, so that misspelling must stay.
TEST(AnimComponents, FaultyPropertiesNameTheirPath) {
    struct Case {
        const char* components;
        const char* path;
    } cases[] = {
        {R"([{"type": "Animator", "properties": {}}])", "/root/components/0/properties/controller"},
        {R"([{"type": "ParticleSystem", "properties": {"startSpeed": "fast"}}])", "/root/components/0/properties/startSpeed"},
        {R"([{"type": "ParticleSystem", "properties": {"space": "Screen"}}])", "/root/components/0/properties/space"},
        {R"([{"type": "ParticleSystem", "properties": {"bursts": [{"time": 0}]}}])", "/root/components/0/properties/bursts"},
        {R"([{"type": "TrailRenderer", "properties": {"widht": 3}}])", "/root/components/0/properties/widht"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.components);
        std::vector<AssetError> errors;
        auto t = Parse(std::string(R"({"root": {"name": "fx", "components": )") + c.components + "}}", errors);
        EXPECT_FALSE(t);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].jsonPath, c.path) << errors[0].Text();
    }
}

TEST(AnimComponents, MissingControllerAssetIsLoggedNotFatal) {
    LogCapture log;
    Runtime runtime;
    std::vector<AssetError> errors;
    auto t = Parse(R"({"root": {"name": "popup", "components": [{"type": "Animator", "properties": {"controller": {"asset": "common/popup_animator"}}}]}})",
                   errors);
    // Parsing succeeds because asset references are not looked up until Instantiate.
    ASSERT_TRUE(t);
    Node* popup = t->Instantiate(nullptr, [](const std::string&) -> AssetPtr { return nullptr; });
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->GetComponent<Animator>()->Controller());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no loaded JSON asset \"common/popup_animator\""));
    // Nothing is expected after these calls: the test passes if a trigger and a frame without a
    // controller do no harm.
    popup->GetComponent<Animator>()->SetTrigger("Open");
    runtime.Frame(1.0 / 60);
}
