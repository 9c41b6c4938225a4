/*
 * Gives UI tests a runtime with the shipped labels loaded, a pointer to the UI manager and a list
 * of the sounds that views ask for. SetUp registers the component types before loading, because
 * templates name their components by type. Tests can add templates of their own to a loaded label,
 * and TearDown drops all labels, so such additions last for one test.
 */
#pragma once

#include "TestPreload.h"
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/ComponentTypes.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Runtime.h"
#include "engine/input/CanvasScaler.h"
#include "framework/res/ResMan.h"
#include "ui/UIMan.h"

// The shipped labels preloaded and a fresh UI root for every test.
class UIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Game::RegisterComponentTypes();
        ASSERT_TRUE(Testing::PreloadShippedLabels(runtime)) << "the labels did not load";
        ASSERT_TRUE(GKIT::ResMan::MapExists("uipanel"));
        ui = &Game::UIMan::Instance();
        Game::ViewBase::SoundPlayer = [this](const std::string& key, float, float) { sounds.push_back(key); };
    }
    void TearDown() override {
        // The player lambda captures this fixture, so it must be gone before the fixture is.
        Game::ViewBase::SoundPlayer = nullptr;
        GKIT::ResMan::Instance().maps.clear();
    }

    // Adds a template made from JSON text to a loaded label.
    void AddTemplate(const std::string& label, const std::string& name, const nlohmann::json& root) {
        std::vector<Engine::AssetError> errors;
        auto asset = Engine::TemplateAsset::Parse(nlohmann::json{{"format", 1}, {"root", root}}, name, label,
                                                  label + "/" + name + ".template.json", errors);
        ASSERT_TRUE(asset) << (errors.empty() ? "" : errors[0].Text());
        // The label must already be loaded. The template goes in front, so a search from the start
        // meets it before a shipped one of the same name.
        GKIT::ResMan::Instance().maps[label]->objects.insert(GKIT::ResMan::Instance().maps[label]->objects.begin(), asset);
    }
    // A popup template: optional animator with the shared controller, optional canvas group.
    static nlohmann::json PopupRoot(const std::string& name, bool animator, bool group) {
        // The order matters: without a group the animator is component 0, and a test edits it by
        // that index.
        nlohmann::json components = nlohmann::json::array();
        if (group) components.push_back({{"type", "CanvasGroup"}, {"properties", nlohmann::json::object()}});
        if (animator)
            components.push_back({{"type", "Animator"}, {"properties", {{"controller", {{"asset", "common/popup_animator"}}}}}});
        components.push_back({{"type", "Image"}, {"properties", {{"color", {0, 0, 0, 0.5}}}}});
        return {{"name", name}, {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}}, {"components", components}};
    }

    Engine::Runtime runtime;
    Game::UIMan* ui = nullptr;
    std::vector<std::string> sounds;
};
