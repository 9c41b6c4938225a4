#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimationSet.h"
#include "engine/anim/AnimationTargets.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"

// Parses a set from JSON text and fails the test on any fault.
inline std::shared_ptr<const Engine::AnimationSet> SetFrom(const std::string& text) {
    std::vector<Engine::AssetError> errors;
    auto set = Engine::AnimationSet::Parse(nlohmann::ordered_json::parse(text), "test.json", errors);
    for (const auto& e : errors) ADD_FAILURE() << e.Text();
    return set;
}

// Hears animation events, with the frame each arrived on.
class EventLog final : public Engine::Component, public Engine::AnimationEventListener {
public:
    struct Heard {
        std::string name;
        int64_t frame;
    };
    std::vector<Heard> heard;
    void OnAnimationEvent(const std::string& name) override { heard.push_back({name, Engine::Time::FrameCount()}); }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& h : heard) out.push_back(h.name);
        return out;
    }
};

// A stand-in for a UI component that shows sprites by name.
class SpriteHolder final : public Engine::Component, public Engine::SpriteTarget, public Engine::ColorTarget {
public:
    std::string sprite, atlas;
    Engine::Color color;
    int swaps = 0;
    std::string GetAnimatedSprite() const override { return sprite; }
    void SetAnimatedSprite(const std::string& a, const std::string& name) override {
        atlas = a;
        sprite = name;
        ++swaps;
    }
    Engine::Color GetAnimatedColor() const override { return color; }
    void SetAnimatedColor(Engine::Color c) override { color = c; }
};
