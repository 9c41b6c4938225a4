/*
 * Plays clips on an AudioSource against a NullAudioDevice, which makes no sound but records each
 * play: pitch, volume, loop, start and stop. The fixture installs that device, puts one source on
 * a node and runs a first frame; the tests then work the source and move time on through the
 * runtime. The source's answers show what a caller sees, and the device's records, looked up by
 * clip name, show what reached the output.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ClipMaker.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Install takes over the device and returns it by reference; the cast gives access to the
        // null device's records, and the pointer only borrows it.
        device = static_cast<NullAudioDevice*>(&AudioDevice::Install(std::make_unique<NullAudioDevice>()));
        node = Node::Create("Sound");
        source = node->AddComponent<AudioSource>();
        runtime.Frame(1.0 / 60);
    }
    // gtest calls this before the fixture's members are destroyed, so the device goes while the
    // runtime and the log still exist.
    void TearDown() override { AudioDevice::Install(nullptr); }

    LogCapture log;
    Runtime runtime;
    NullAudioDevice* device = nullptr;
    Node* node = nullptr;
    AudioSource* source = nullptr;
    const double frame = 1.0 / 60;
};

}  // namespace

TEST_F(AudioSourceTest, PlayRecordsTheClipAndEndsAfterLengthOverPitch) {
    struct Case {
        float pitch;
        double playsFor;  // real seconds of a 0.5 s clip
    } cases[] = {{1.0f, 0.5}, {2.0f, 0.25}, {0.5f, 1.0}, {1.3f, 0.5 / 1.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        device->ClearRecords();
        source->SetClip(ClipMaker::Clip("sfx_merge", 0.5));
        source->SetPitch(c.pitch);
        source->SetVolume(0.6f);
        const double start = Time::UnscaledTime();
        source->Play();
        ASSERT_TRUE(source->IsPlaying());
        // Two frames short of the end, then three on: at pitch 1 the checks fall at about 0.467 s
        // and 0.517 s, either side of 0.5 s.
        runtime.RunFor(c.playsFor - 2 * frame);
        EXPECT_TRUE(source->IsPlaying());
        runtime.RunFor(3 * frame);
        EXPECT_FALSE(source->IsPlaying());

        const auto records = device->RecordsOf("sfx_merge");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_FLOAT_EQ(records[0].pitch, c.pitch);
        EXPECT_FLOAT_EQ(records[0].volume, 0.6f);
        EXPECT_FALSE(records[0].loop);
        EXPECT_DOUBLE_EQ(records[0].startTime, start);
        // A millisecond is far tighter than a 16.7 ms frame, so the stop time has to be the clip's
        // own end, not the frame that noticed it. At pitch 1.3 that is 0.385 s, between frames 23
        // and 24.
        EXPECT_NEAR(records[0].stopTime, start + c.playsFor, 1e-3);
        EXPECT_FALSE(records[0].stoppedEarly);
    }
}

TEST_F(AudioSourceTest, DelayedPlayStartsAfterItsDelayInScaledTime) {
    source->SetClip(ClipMaker::Clip("sfx_fire", 0.5));
    Time::SetTimeScale(0.5f);
    const double asked = Time::UnscaledTime();
    source->PlayDelayed(0.25f);  // 0.5 real seconds at half speed
    EXPECT_TRUE(source->IsPlaying());
    runtime.RunFor(0.45);
    EXPECT_TRUE(device->RecordsOf("sfx_fire").empty());
    // 0.45 real seconds at half speed use up 0.225 of the 0.25, which leaves about 0.025 pending.
    EXPECT_GT(source->PendingDelay(), 0.0f);
    runtime.RunFor(0.1);
    const auto records = device->RecordsOf("sfx_fire");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].startTime - asked, 0.5, frame + 1e-6);
    EXPECT_TRUE(source->IsPlaying());
    Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, PausedSourceResumesWhereItWas) {
    source->SetClip(ClipMaker::Clip("bgm_1", 0.5));
    source->Play();
    runtime.RunFor(0.2);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    runtime.RunFor(1.0);  // far past the clip's length: a paused clip does not run out
    EXPECT_FALSE(source->IsPlaying());
    source->Resume();
    EXPECT_TRUE(source->IsPlaying());
    // 0.2 s played before the pause, so 0.3 s are left: 0.25 more stays inside the clip and the
    // next 0.1 goes past its end.
    runtime.RunFor(0.25);
    EXPECT_TRUE(source->IsPlaying());
    runtime.RunFor(0.1);
    EXPECT_FALSE(source->IsPlaying());
    const auto records = device->RecordsOf("bgm_1");
    ASSERT_EQ(records.size(), 1u);
    // Resuming goes on in the same record, whose span counts the pause too: 0.5 s of sound and 1.0
    // s of silence.
    EXPECT_NEAR(records[0].stopTime - records[0].startTime, 1.5, 2 * frame);
}

TEST_F(AudioSourceTest, PausingAFinishedSoundHoldsNothing) {
    source->SetClip(ClipMaker::Clip("sfx_fire", 0.1));
    source->Play();
    runtime.RunFor(0.2);
    // The 0.1 s clip has already ended by itself. If this marked the source as paused, Resume
    // would have something to start again.
    source->Pause();
    EXPECT_FALSE(source->IsPaused());
    source->Resume();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(device->RecordsOf("sfx_fire").size(), 1u);
}

TEST_F(AudioSourceTest, PauseDuringTheDelayHoldsTheDelay) {
    source->SetClip(ClipMaker::Clip("sfx_bomb", 0.5));
    source->PlayDelayed(0.3f);
    runtime.RunFor(0.1);
    source->Pause();
    runtime.RunFor(1.0);
    EXPECT_TRUE(device->RecordsOf("sfx_bomb").empty());
    // 0.1 of the 0.3 s passed before the pause, and the second spent paused takes nothing off.
    // After Resume, 0.15 s leaves 0.05 to go, and the next 0.1 passes it and starts the clip.
    EXPECT_NEAR(source->PendingDelay(), 0.2f, frame);
    source->Resume();
    runtime.RunFor(0.15);
    EXPECT_TRUE(device->RecordsOf("sfx_bomb").empty());
    runtime.RunFor(0.1);
    EXPECT_EQ(device->RecordsOf("sfx_bomb").size(), 1u);
}

TEST_F(AudioSourceTest, LoopingClipKeepsPlayingUntilStopped) {
    source->SetClip(ClipMaker::Clip("bgm_1", 0.25));
    source->SetLoop(true);
    source->Play();
    runtime.RunFor(2.0);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    const auto records = device->RecordsOf("bgm_1");
    // Eight passes of the 0.25 s clip make one record, not eight. Stop is what ends it, so the
    // record counts as stopped early.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].loop);
    EXPECT_TRUE(records[0].stoppedEarly);
    EXPECT_NEAR(records[0].stopTime - records[0].startTime, 2.0, 2 * frame);
}

TEST_F(AudioSourceTest, EffectsOverlapOnTheirOwnSources) {
    auto clip = ClipMaker::Clip("sfx_merge", 0.5);
    std::vector<AudioSource*> sources = {source, node->AddComponent<AudioSource>(), node->AddComponent<AudioSource>()};
    for (size_t i = 0; i < sources.size(); ++i) {
        sources[i]->SetClip(clip);
        // Gives 1.0, 1.1 and 1.2. Even the fastest lasts 0.5 / 1.2, about 0.417 s, so all three
        // still sound after the three frames run here.
        sources[i]->SetPitch(0.9f + 0.1f * static_cast<float>(i + 1));
        sources[i]->Play();
        runtime.Frame(frame);
    }
    for (auto* s : sources) EXPECT_TRUE(s->IsPlaying());
    const auto records = device->RecordsOf("sfx_merge");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FLOAT_EQ(records[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(records[2].pitch, 1.2f);
    for (const auto& r : records) EXPECT_FALSE(r.Finished());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsTheSound) {
    auto clip = ClipMaker::Clip("sfx_hammer", 2.0);
    source->SetClip(clip);
    source->Play();
    node->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(device->RecordsOf("sfx_hammer")[0].stoppedEarly);

    node->SetActive(true);
    source->Play();
    EXPECT_EQ(device->LiveVoices(), 1u);
    // The voice is checked after a frame here, whereas switching the node off above is checked at
    // once.
    node->Destroy();
    runtime.Frame(frame);
    EXPECT_EQ(device->LiveVoices(), 0u);
    const auto records = device->RecordsOf("sfx_hammer");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1].Finished());
}

TEST_F(AudioSourceTest, DisabledSourceRefusesToPlayAndSaysSo) {
    source->SetClip(ClipMaker::Clip("sfx_fire", 0.5));
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(device->Records().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "disabled audio source"));
}

// Without a sound card a clip's length is all the null device needs: the clip lets its bytes go
// on its first play, and later plays neither read the file again nor lose the length.
TEST_F(AudioSourceTest, TheNullDeviceKeepsAClipsLengthAndLetsItsBytesGo) {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("plumory-null-device-" + std::to_string(::getpid()) + ".wav");
    const std::string bytes = ClipMaker::Tone(0.5);
    std::ofstream(file, std::ios::binary) << bytes;
    std::vector<AssetError> errors;
    auto clip = AudioClip::FromBytes(bytes, AudioClip::Format::Wav, file, "music", "sounds", "sounds/music.wav", errors);
    ASSERT_TRUE(clip);
    source->SetClip(clip);
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        const double start = Time::UnscaledTime();
        source->Play();
        ASSERT_TRUE(source->IsPlaying());
        EXPECT_TRUE(clip->BytesReleased());
        // The file goes after the first play: the second needs nothing of it.
        fs::remove(file);
        runtime.RunFor(0.5 + 2 * frame);
        EXPECT_FALSE(source->IsPlaying());
        const auto records = device->RecordsOf("music");
        ASSERT_EQ(records.size(), static_cast<size_t>(play + 1));
        EXPECT_NEAR(records.back().stopTime, start + 0.5, 1e-3);
    }
    EXPECT_FALSE(log.Contains(LogLevel::Error, "music"));
}

// The failure shows at Play, when the samples are needed, not at loading. The length of 20 is
// passed because the text holds zero bytes, at which a plain C string would end.
TEST_F(AudioSourceTest, UnreadableClipPlaysNothingWithAnError) {
    std::vector<AssetError> errors;
    // A RIFF/WAVE header passes the loader's check but holds no audio.
    auto broken = AudioClip::FromBytes(std::string("RIFF\0\0\0\0WAVEjunkjunk", 20), AudioClip::Format::Wav, "/x", "broken",
                                       "sounds", "sounds/broken.wav", errors);
    ASSERT_TRUE(broken);
    source->SetClip(broken);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot play \"broken\""));
}

TEST_F(AudioSourceTest, ListenerVolumeScalesTheDevice) {
    auto* listener = node->AddComponent<AudioListener>();
    listener->SetVolume(0.4f);
    // The volume reaches the device with no frame in between, and disabling the listener puts the
    // device back to 1, not to the last volume.
    EXPECT_FLOAT_EQ(device->MasterVolume(), 0.4f);
    listener->SetEnabled(false);
    EXPECT_FLOAT_EQ(device->MasterVolume(), 1.0f);
}

TEST_F(AudioSourceTest, ReplacingTheDeviceLeavesSourcesStoppedNotBroken) {
    source->SetClip(ClipMaker::Clip("sfx_fire", 1.0));
    source->Play();
    // The checks go through the new device, since the fixture's pointer still means the replaced
    // one. The 1 s clip had only begun, so it is the replacement that stops the source.
    auto* fresh = static_cast<NullAudioDevice*>(&AudioDevice::Install(std::make_unique<NullAudioDevice>()));
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(fresh->RecordsOf("sfx_fire").size(), 1u);
}
