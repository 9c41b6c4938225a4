#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <string>
#include <thread>

#include "engine/assets/Assets.h"
#include "engine/assets/TempAssetRoot.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/LoopbackServer.h"
#include "framework/res/GRes.h"
#include "framework/res/ResMan.h"
#include "framework/res/SpritesUtill.h"
#include "framework/res/ToolsMan.h"

using namespace GKIT;
using TestSupport::TempAssetRoot;

namespace {

// Stands in for an image: counts what it is given.
class FakeImage : public Engine::Component {
public:
    std::shared_ptr<const Engine::Sprite> sprite;
    int sets = 0;
    MaterialHandle material;
    int dirty = 0;
    void SetSprite(std::shared_ptr<const Engine::Sprite> s) {
        sprite = std::move(s);
        ++sets;
    }
    void SetMaterial(MaterialHandle m) { material = std::move(m); }
    void SetMaterialDirty() { ++dirty; }
};

class SpritesUtillTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.Png("uipanel/popup_setting/atlas_setting.png", 64, 32);
        root.Write("uipanel/popup_setting/atlas_setting.atlas.json",
                   R"({"page": "atlas_setting.png", "frames": {"btn_music_on_01": {"rect": [0, 0, 32, 32]}, "btn_music_off_01": {"rect": [32, 0, 32, 32]}}})");
        for (const char* label : {"common", "game_main", "sounds"}) root.Folder(label);
        assets = std::make_unique<Engine::Assets>(root.Path());
        GRes::SetSystem(assets.get());
        SpritesUtill::ForgetAtlasesForTests();
        bool done = false;
        ResMan::StartPreLoad([&] { done = true; }, {});
        for (int i = 0; i < 100 && !done; ++i) {
            assets->WaitIdle();
            runtime.Frame(1.0 / 60);
        }
        image = Engine::Node::Create("image")->AddComponent<FakeImage>();
    }
    void TearDown() override {
        GRes::SetSystem(nullptr);
        ResMan::Instance().maps.clear();
        SpritesUtill::ForgetAtlasesForTests();
        SpritesUtill::DownloadHost = nullptr;
    }

    Engine::Runtime runtime;
    TempAssetRoot root;
    std::unique_ptr<Engine::Assets> assets;
    FakeImage* image = nullptr;
};

}  // namespace

TEST_F(SpritesUtillTest, AtlasKindsLoadOnceAndAreCached) {
    SpritesUtill::SetSprite(image, "btn_music_on_01", SpritesType::SettingAtlas);
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->name, "btn_music_on_01");

    // With the label's map gone, a second key still comes from the cached atlas.
    ResMan::Instance().maps.clear();
    SpritesUtill::SetSprite(image, "btn_music_off_01", SpritesType::SettingAtlas);
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->rect.position.x, 32);

    // A missing sprite sets none; a kind without an atlas sets nothing at all.
    SpritesUtill::SetSprite(image, "no_such_sprite", SpritesType::SettingAtlas);
    EXPECT_FALSE(image->sprite);
    const int sets = image->sets;
    SpritesUtill::SetSprite(image, "btn_music_on_01", SpritesType::ShopAtlas);
    EXPECT_EQ(image->sets, sets);
    // A failed load caches none.
    SpritesUtill::SetSprite(image, "x", SpritesType::CommonAtlas);
    EXPECT_FALSE(SpritesUtill::Atlas(SpritesType::CommonAtlas));
}

TEST_F(SpritesUtillTest, UrlPicturesDownloadOnTheHostAndFailuresKeepTheSprite) {
    TempAssetRoot pictures;
    pictures.Png("p.png", 12, 6);
    const std::string png = *Engine::Files::ReadAll(pictures.Path() / "p.png");
    TestSupport::LoopbackServer server([&](const std::string& path, const std::atomic<bool>&) {
        TestSupport::LoopbackServer::Reply r;
        r.contentType = "image/png";
        if (path == "/avatar.png") r.body = png;
        else if (path == "/garbage") r.body = "not a picture";
        return r;
    });
    Engine::LogCapture log;

    // Without the game-play controller there is nothing to run the download on.
    SpritesUtill::SetSprite(image, server.Url("/avatar.png"));
    runtime.RunFrames(2);
    EXPECT_EQ(image->sets, 0);
    EXPECT_TRUE(log.Contains("no game-play controller"));

    Engine::Node* host = Engine::Node::Create("GameController");
    SpritesUtill::DownloadHost = [host] { return host; };
    auto waitFor = [&](int sets) {
        for (int i = 0; i < 400 && image->sets < sets; ++i) {
            runtime.Frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    SpritesUtill::SetSprite(image, server.Url("/avatar.png"));
    EXPECT_EQ(image->sets, 0);
    waitFor(1);
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->rect.size.x, 12);
    EXPECT_EQ(image->sprite->rect.size.y, 6);
    EXPECT_EQ(image->sprite->pivot.x, 0.5f);

    // An undecodable answer and an unreachable server leave the sprite alone.
    auto before = image->sprite;
    SpritesUtill::SetSprite(image, server.Url("/garbage"));
    SpritesUtill::SetSprite(image, "http://127.0.0.1:1/none.png");
    for (int i = 0; i < 400 && (!log.Contains("cannot be shown") || Engine::Http::Instance().InFlight() > 0); ++i) {
        runtime.Frame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    runtime.RunFrames(2);
    EXPECT_EQ(image->sprite, before);
    EXPECT_TRUE(log.Contains("cannot be shown"));
}

TEST_F(SpritesUtillTest, GreyMaterialComesFromTheNamedShaderOnce) {
    int made = 0;
    std::string asked;
    MaterialHooks::MaterialFromShader = [&](const std::string& shader) -> MaterialHandle {
        ++made;
        asked = shader;
        return std::make_shared<int>(7);
    };
    SpritesUtill::grayMaterial = nullptr;
    SpritesUtill::SetUIGray(image);
    SpritesUtill::SetUIGray(image);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(asked, "UI/Default Grey");
    EXPECT_EQ(image->material, SpritesUtill::grayMaterial);
    EXPECT_EQ(image->dirty, 2);

    // No shader: the image gets the default material (none).
    MaterialHooks::MaterialFromShader = [](const std::string&) { return MaterialHandle{}; };
    ToolsMan::Instance().grayMaterial = nullptr;
    ToolsMan::Instance().SetUIGray(image);
    EXPECT_FALSE(image->material);
    MaterialHooks::MaterialFromShader = nullptr;
    SpritesUtill::grayMaterial = nullptr;
}
