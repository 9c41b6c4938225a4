#pragma once

// A clean data directory and stored settings, the null audio device and a recording haptics
// service, and a "sounds" label of short tones, for each test.

#include "TestDataDir.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../engine/audio/ClipMaker.h"
#include "audio/SoundMan.h"
#include "audio/VibrationMan.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/RecordingHaptics.h"
#include "framework/res/ResMan.h"

class AudioFixture : public ::testing::Test {
protected:
    // Clip lengths of the test label, in seconds.
    static constexpr double kEffectSeconds = 0.5;
    static constexpr double kMusicSeconds = 2.0;

    void SetUp() override {
        _dir = _data.Open("audio");
        device = static_cast<Engine::NullAudioDevice*>(
            &Engine::AudioDevice::Install(std::make_unique<Engine::NullAudioDevice>()));
        haptics = static_cast<Engine::RecordingHaptics*>(
            &Engine::Haptics::Install(std::make_unique<Engine::RecordingHaptics>()));
        Game::SoundMan::Instance().Shutdown();
        Game::VibrationMan::Instance().Shutdown();
        InstallLabel({"sfx_merge", "sfx_fire", "sfx_combo_bingo"}, {"bgm_1", "bgm_2"});
        runtime.Frame(frame);
    }

    void TearDown() override {
        Game::SoundMan::Instance().Shutdown();
        Game::VibrationMan::Instance().Shutdown();
        GKIT::ResMan::Instance().maps.clear();
        Engine::Time::SetTimeScale(1);
        Engine::Haptics::Install(nullptr);
        Engine::AudioDevice::Install(nullptr);
        _data.Close();
    }

    static void InstallLabel(const std::vector<std::string>& effects, const std::vector<std::string>& tracks) {
        std::vector<Engine::AssetPtr> clips;
        for (const auto& name : effects) clips.push_back(ClipMaker::Clip(name, kEffectSeconds));
        for (const auto& name : tracks) clips.push_back(ClipMaker::Clip(name, kMusicSeconds));
        GKIT::ResMan::Instance().maps["sounds"] = std::make_shared<GKIT::GResMap>("sounds", std::move(clips));
    }

    // Reopens the stored settings from their file, as the next start of the game would.
    void ReopenSettings() { Engine::Settings::OpenInstance(_dir / Engine::Settings::kFileName); }

    static Game::SoundMan& Sound() { return Game::SoundMan::Instance(); }
    // The effect sources on the "Sound" node (the music source not counted).
    size_t EffectSources() const {
        Engine::Node* node = Game::SoundMan::Instance().GameObject();
        return node ? node->GetComponents<Engine::AudioSource>().size() - 1 : 0;
    }

    Engine::LogCapture log;
    Engine::Runtime runtime;
    Engine::NullAudioDevice* device = nullptr;
    Engine::RecordingHaptics* haptics = nullptr;
    const double frame = 1.0 / 60;
    Testing::TempDataDir _data;
    std::filesystem::path _dir;
};
