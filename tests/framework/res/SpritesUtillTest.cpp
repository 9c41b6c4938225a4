/*
 * Puts sprites on an image, by key from an atlas or by URL over HTTP, and gives images a grey
 * material. The fixture writes one atlas, preloads the labels so that it can be found, and makes a
 * new Image for each test. The atlas cache, the download host and the grey materials outlive a
 * test: the fixture clears the first two, and the material test resets its own. The URL test runs
 * an HTTP server inside the process and turns frames until a picture arrives.
 */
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
#include "engine/render/Material.h"
#include "engine/ui/Image.h"

using namespace GKIT;
using TestSupport::TempAssetRoot;

namespace {

class SpritesUtillTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One page of 64 by 32 holds two frames side by side. They differ only in their left edge,
        // 0 for "on" and 32 for "off", and a test tells them apart by it.
        root.Png("uipanel/popup_setting/atlas_setting.png", 64, 32);
        root.Write("uipanel/popup_setting/atlas_setting.atlas.json",
                   R"({"page": "atlas_setting.png", "frames": {"btn_music_on_01": {"rect": [0, 0, 32, 32]}, "btn_music_off_01": {"rect": [32, 0, 32, 32]}}})");
        // Empty folders, so the preload finds these labels although they hold no assets.
        for (const char* label : {"common", "game_main", "sounds"}) root.Folder(label);
        assets = std::make_unique<Engine::Assets>(root.Path());
        GRes::SetSystem(assets.get());
        // An atlas cached by an earlier test would hide whether this one can load its own.
        SpritesUtill::ForgetAtlasesForTests();
        bool done = false;
        ResMan::StartPreLoad([&] { done = true; }, {});
        for (int i = 0; i < 100 && !done; ++i) {
            assets->WaitIdle();
            runtime.Frame(1.0 / 60);
        }
        image = Engine::Node::Create("image")->AddComponent<Engine::Image>();
    }
    // The host callback may hold a node of this test's runtime, so it is dropped before the
    // members are destroyed.
    void TearDown() override {
        GRes::SetSystem(nullptr);
        ResMan::Instance().maps.clear();
        SpritesUtill::ForgetAtlasesForTests();
        SpritesUtill::DownloadHost = nullptr;
    }

    Engine::Runtime runtime;
    TempAssetRoot root;
    std::unique_ptr<Engine::Assets> assets;
    Engine::Image* image = nullptr;
    // Returns a reference to the image's own pointer, which changes with the next SetSprite. A
    // test that wants to compare with an earlier sprite must copy it first.
    const std::shared_ptr<const Engine::Sprite>& Sprite() const { return image->GetSprite(); }
};

}  // namespace

TEST_F(SpritesUtillTest, AtlasKindsLoadOnceAndAreCached) {
    SpritesUtill::SetSprite(image, "btn_music_on_01", SpritesType::SettingAtlas);
    ASSERT_TRUE(Sprite());
    EXPECT_EQ(Sprite()->name, "btn_music_on_01");

    // With the label's map gone, a second key still comes from the cached atlas.
    ResMan::Instance().maps.clear();
    SpritesUtill::SetSprite(image, "btn_music_off_01", SpritesType::SettingAtlas);
    ASSERT_TRUE(Sprite());
    // The left edge of the second frame, so the image did switch to the other sprite.
    EXPECT_EQ(Sprite()->rect.position.x, 32);

    // A missing sprite sets none; a kind without an atlas sets nothing at all.
    SpritesUtill::SetSprite(image, "no_such_sprite", SpritesType::SettingAtlas);
    EXPECT_FALSE(Sprite());
    SpritesUtill::SetSprite(image, "btn_music_on_01", SpritesType::SettingAtlas);
    // A copy by value, which keeps the old sprite to compare with after the next call.
    const auto kept = Sprite();
    SpritesUtill::SetSprite(image, "btn_music_off_01", SpritesType::ShopAtlas);
    EXPECT_EQ(Sprite(), kept);
    // A failed load caches none.
    SpritesUtill::SetSprite(image, "x", SpritesType::CommonAtlas);
    EXPECT_FALSE(SpritesUtill::Atlas(SpritesType::CommonAtlas));
}

TEST_F(SpritesUtillTest, UrlPicturesDownloadOnTheHostAndFailuresKeepTheSprite) {
    TempAssetRoot pictures;
    // The sides differ, so a width and height mixed up would show in the checks below.
    pictures.Png("p.png", 12, 6);
    const std::string png = *Engine::Files::ReadAll(pictures.Path() / "p.png");
    // The handler refers to png, which is declared before the server and so outlives it. Other
    // paths get an empty body.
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
    EXPECT_FALSE(Sprite());
    EXPECT_TRUE(log.Contains("no game-play controller"));

    Engine::Node* host = Engine::Node::Create("GameController");
    SpritesUtill::DownloadHost = [host] { return host; };
    auto waitForSprite = [&] {
        // The answer comes over a real socket, so frames alone would run out too soon. The sleep
        // adds real time, at least 0.8 seconds over 400 rounds.
        for (int i = 0; i < 400 && !Sprite(); ++i) {
            runtime.Frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    SpritesUtill::SetSprite(image, server.Url("/avatar.png"));
    EXPECT_FALSE(Sprite()) << "the picture arrives on a later frame";
    waitForSprite();
    ASSERT_TRUE(Sprite());
    EXPECT_EQ(Sprite()->rect.size.x, 12);
    EXPECT_EQ(Sprite()->rect.size.y, 6);
    EXPECT_EQ(Sprite()->pivot.x, 0.5f);

    // An undecodable answer and an unreachable server leave the sprite alone.
    auto before = Sprite();
    SpritesUtill::SetSprite(image, server.Url("/garbage"));
    SpritesUtill::SetSprite(image, "http://127.0.0.1:1/none.png");
    // Two failures are awaited: the log line tells that the undecodable body was handled, and a
    // count of zero in flight that the refused connection is over too. Two more frames then let a
    // late result reach the image before the comparison.
    for (int i = 0; i < 400 && (!log.Contains("cannot be shown") || Engine::Http::Instance().InFlight() > 0); ++i) {
        runtime.Frame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    runtime.RunFrames(2);
    EXPECT_EQ(Sprite(), before);
    EXPECT_TRUE(log.Contains("cannot be shown"));
}

TEST_F(SpritesUtillTest, GreyMaterialIsMadeOnceFromTheGreyShader) {
    // The material is static and may be left from earlier use; null forces a new one to be made
    // here.
    SpritesUtill::grayMaterial = nullptr;
    SpritesUtill::SetUIGray(image);
    const auto grey = image->GetMaterial();
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->ShaderName(), "UI/Default Grey");
    EXPECT_EQ(grey->Shader(), Engine::ShaderKind::Grey);
    Engine::Image* other = Engine::Node::Create("other")->AddComponent<Engine::Image>();
    SpritesUtill::SetUIGray(other);
    EXPECT_EQ(other->GetMaterial(), grey) << "one material, made on first use";

    // ToolsMan has a material field of its own, so it is reset separately, and SetUIGray then
    // replaces the grey that the image already has.
    ToolsMan::Instance().grayMaterial = nullptr;
    ToolsMan::Instance().SetUIGray(other);
    EXPECT_EQ(other->GetMaterial(), ToolsMan::Instance().grayMaterial);
    EXPECT_NE(ToolsMan::Instance().grayMaterial, grey) << "the manager keeps its own";
    EXPECT_EQ(ToolsMan::Instance().GetGreyMat(), ToolsMan::Instance().grayMaterial);
}
