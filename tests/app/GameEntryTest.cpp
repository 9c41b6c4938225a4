#include <gtest/gtest.h>

#include <filesystem>

#include "app/ComponentTypes.h"
#include "app/GameEntry.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Files.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "gameplay/GameController.h"
#include "player/UserMan.h"

namespace fs = std::filesystem;

TEST(GameEntry, StartsUpThroughThePreloadIntoTheSavedLevel) {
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
        for (int i = 0; i < 3000 && !entry->Entered(); ++i) {
            Engine::Assets::Instance().WaitIdle();
            runtime.Frame(1.0 / 60);
        }
        ASSERT_TRUE(entry->Entered()) << "the saved level was not entered";
        ASSERT_NE(entry->Controller(), nullptr);
        runtime.RunFor(1.5);
        EXPECT_NE(entry->Controller()->CurBall(), nullptr) << "a ball waits at the drop point";
        auto* device = dynamic_cast<Engine::NullAudioDevice*>(&Engine::AudioDevice::Current());
        ASSERT_NE(device, nullptr);
        const auto music = device->RecordsOf("bgm_1");
        ASSERT_EQ(music.size(), 1u) << "the level's music plays once";
        EXPECT_TRUE(music[0].loop);
        entry->OnAppQuit();
        EXPECT_TRUE(fs::exists(dir / "pebble_saved_user_data.bin"));
    }
    fs::remove_all(dir);
}
