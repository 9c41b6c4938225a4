#pragma once

// The shipped labels loaded and the effect subtrees of the main window copied from
// fixtures/fx_fixture.template.json (the same subtrees the window carries) under the content
// layer, each effect bound to its view.

#include "TestPreload.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "engine/anim/AnimationSet.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "framework/res/GRes.h"
#include "framework/res/ResMan.h"
#include "framework/res/SpritesUtill.h"
#include "framework/ui/UIElementBase.h"
#include "ui/UIMan.h"

// The fixture template: the main window's effect subtrees under one full-screen root.
inline std::shared_ptr<Engine::TemplateAsset> FxFixtureTemplate() {
    std::vector<Engine::AssetError> errors;
    const std::filesystem::path file = std::filesystem::path(PLUMORY_TEST_SOURCE_DIR) / "gameplay/fixtures/fx_fixture.template.json";
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    if (!in) return nullptr;
    auto asset = Engine::TemplateAsset::Parse(nlohmann::json::parse(in), "fx_fixture", "game_main", file.string(), errors);
    EXPECT_TRUE(asset) << (errors.empty() ? "" : errors[0].Text());
    return asset;
}

class FxFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Game::RegisterComponentTypes();
        GKIT::SpritesUtill::ForgetAtlasesForTests();
        ASSERT_TRUE(Testing::PreloadShippedLabels(runtime)) << "the labels did not load";
        ASSERT_TRUE(GKIT::ResMan::MapExists("game_main"));
        _fixture = FxFixtureTemplate();
        ASSERT_TRUE(_fixture);
        root = GKIT::GRes::System().Instantiate(*_fixture, Game::UIMan::GetRootNode(Game::UILayer::Content));
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        GKIT::ResMan::Instance().maps.clear();
        GKIT::SpritesUtill::ForgetAtlasesForTests();
    }

    // Binds a view to the fixture node at that path.
    template <class T>
    T* Bind(const std::string& path) {
        Engine::Node* n = root->Find(path);
        EXPECT_NE(n, nullptr) << path;
        return GKIT::UI::UIElementBase::Create<T>(n);
    }
    static std::string SpriteName(const Engine::Image* image) {
        return image && image->GetSprite() ? image->GetSprite()->name : std::string("(none)");
    }

    Engine::Runtime runtime;
    Engine::Node* root = nullptr;

private:
    std::shared_ptr<Engine::TemplateAsset> _fixture;
};
