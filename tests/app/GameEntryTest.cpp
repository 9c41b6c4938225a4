#include "TestDataDir.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ComponentTypes.h"
#include "app/GameEntry.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Files.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "gameplay/GameController.h"
#include "player/UserMan.h"
#include "ui/UIButton.h"
#include "ui/UIMan.h"

namespace fs = std::filesystem;

TEST(GameEntry, StartsUpThroughThePreloadIntoTheSavedLevel) {
    // The process id keeps runs side by side out of each other's folder, and the removal below
    // clears what an earlier run with the same id left.
    const fs::path dir = fs::temp_directory_path() / ("plumory-entry-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Engine::Files::EnsureDirectory(dir);
    Engine::DataDirectory::Set(dir);
    Engine::Settings::OpenInstance(dir / Engine::Settings::kFileName);
    Game::RegisterComponentTypes();
    {
        Engine::Runtime runtime;
        Game::GameEntry* entry = Game::GameEntry::Instance();
        ASSERT_NE(entry, nullptr);
        // WaitIdle lets pending asset loads finish before the frame that uses them. The limit of
        // 3000 frames is 50 seconds of game time at 60 a second, so a start-up that gets stuck
        // fails the test instead of hanging it.
        for (int i = 0; i < 3000 && !entry->Entered(); ++i) {
            Engine::Assets::Instance().WaitIdle();
            runtime.Frame(1.0 / 60);
        }
        ASSERT_TRUE(entry->Entered()) << "the saved level was not entered";
        ASSERT_NE(entry->Controller(), nullptr);
        runtime.RunFor(1.5);
        EXPECT_NE(entry->Controller()->CurBall(), nullptr) << "a ball waits at the drop point";
        auto* device = dynamic_cast<Engine::NullAudioDevice*>(&Engine::AudioDevice::Current());
        // The cast gives null for any other device, and the records below exist on the null
        // device.
        ASSERT_NE(device, nullptr);
        const auto music = device->RecordsOf("bgm_1");
        ASSERT_EQ(music.size(), 1u) << "the level's music plays once";
        EXPECT_TRUE(music[0].loop);
        // Quitting writes the player's data, so the file is looked for straight after, while the
        // folder is still there.
        entry->OnAppQuit();
        EXPECT_TRUE(fs::exists(dir / "pebble_saved_user_data.bin"));
    }
    fs::remove_all(dir);
}

TEST(GameEntry, TheFirstOpenGateAsksANewPlayerAndRemembersTheAnswer) {
    Testing::TempDataDir data;
    data.Open("first-open");
    Game::RegisterComponentTypes();
    {
        Engine::Runtime runtime;
        Game::GameEntry* entry = Game::GameEntry::Instance();
        for (int i = 0; i < 3000 && !entry->Entered(); ++i) {
            Engine::Assets::Instance().WaitIdle();
            runtime.Frame(1.0 / 60);
        }
        ASSERT_TRUE(entry->IsFirstOpen());
        std::function<void(bool)> answer;
        int asked = 0;
        // Takes the overlay's place: it counts the questions and keeps the answer function, so the
        // test can answer when it likes. It must be set after start-up, which puts its own
        // callback here.
        Game::GameEntry::ShowUserAgreement = [&](std::function<void(bool)> onAgree) {
            ++asked;
            answer = std::move(onAgree);
        };
        entry->CheckFirstOpen();
        ASSERT_EQ(asked, 1);
        answer(false);
        EXPECT_TRUE(runtime.QuitRequested()) << "refusing ends the application";
        EXPECT_TRUE(entry->IsFirstOpen());

        // The same answer function is used again after the refusal, which stored nothing, so
        // agreeing late still counts.
        answer(true);
        EXPECT_FALSE(entry->IsFirstOpen()) << "agreeing is stored";
        EXPECT_EQ(Engine::Settings::Instance().GetInt(Game::GameEntry::K_FIRST_INSTALL_FLAG, 0), 1);
        entry->CheckFirstOpen();
        EXPECT_EQ(asked, 1) << "a player who agreed is not asked again";
        // The callback refers to `asked` and `answer`, which end with this block, so it must not
        // stay behind in the static member.
        Game::GameEntry::ShowUserAgreement = nullptr;
    }
    // The player data manager outlives the runtime, so it is cut off from its play state source
    // and shut down before the folder is removed.
    Game::UserMan::Instance().SetPlayStateSource(nullptr);
    Game::UserMan::Instance().Shutdown();
    data.Close();
}

TEST(GameEntry, TheFirstOpenGateShowsTheAgreementOverlayWhichARefusalLeavesUp) {
    Testing::TempDataDir data;
    data.Open("first-open-overlay");
    Game::RegisterComponentTypes();
    {
        Engine::Runtime runtime;
        Game::GameEntry* entry = Game::GameEntry::Instance();
        for (int i = 0; i < 3000 && !entry->Entered(); ++i) {
            Engine::Assets::Instance().WaitIdle();
            runtime.Frame(1.0 / 60);
        }
        ASSERT_TRUE(entry->IsFirstOpen());
        // The test before this one sets the callback to null, so in a shared process this also
        // shows that each start-up joins it anew.
        ASSERT_TRUE(Game::GameEntry::ShowUserAgreement) << "the start-up joins the overlay to the gate";
        entry->CheckFirstOpen();
        Engine::Node* overlay = Game::UIMan::Instance().privacyNode.Get();
        ASSERT_NE(overlay, nullptr);
        EXPECT_TRUE(overlay->ActiveInHierarchy());
        // Presses a button as a pointer would, down and then up. The ASSERT inside returns from
        // this lambda and not from the test, so the lines after a failed press still run.
        auto press = [&](const char* path) {
            Engine::Node* n = overlay->Find(path);
            auto* button = n ? n->GetComponent<Game::UIButton>() : nullptr;
            ASSERT_NE(button, nullptr) << path;
            button->OnPointerDown({});
            button->OnPointerUp({});
        };
        press("root/btn_exit");
        EXPECT_TRUE(runtime.QuitRequested()) << "refusing ends the application";
        EXPECT_TRUE(overlay->ActiveInHierarchy()) << "and the overlay stays";
        EXPECT_TRUE(entry->IsFirstOpen());
        // The refusal left the overlay up, so its other button can still be pressed and the
        // agreement is stored as usual.
        press("root/btn_ok");
        EXPECT_FALSE(entry->IsFirstOpen()) << "agreeing is stored";
        EXPECT_EQ(Engine::Settings::Instance().GetInt(Game::GameEntry::K_FIRST_INSTALL_FLAG, 0), 1);
    }
    Game::UserMan::Instance().SetPlayStateSource(nullptr);
    Game::UserMan::Instance().Shutdown();
    data.Close();
}
