#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ClipMaker.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OpenALDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

using namespace Engine;
namespace fs = std::filesystem;

// The machines that run the tests have no sound card. OpenAL Soft's wave backend mixes in real
// time into a file instead, so the OpenAL path runs for real and what it played can be read back.
class OpenALDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path dir = fs::temp_directory_path() / ("plumory-openal-" + std::to_string(getpid()));
        fs::create_directories(dir);
        waveFile = dir / "out.wav";
        const fs::path conf = dir / "alsoft.conf";
        std::ofstream(conf) << "drivers = wave\n[wave]\nfile = " << waveFile.string() << "\n";
        // OpenAL Soft reads its configuration once, at the first call into it.
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(waveFile.parent_path(), ec);
    }
    void TearDown() override { AudioDevice::Install(nullptr); }

    // Waits in real time, since OpenAL plays in real time.
    static bool WaitUntilStopped(AudioSource& source, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (!source.IsPlaying()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !source.IsPlaying();
    }

    static inline fs::path waveFile;
    LogCapture log;
    Runtime runtime;
};

TEST_F(OpenALDeviceTest, PlaysPausesAndFinishesAClipThroughTheWaveBackend) {
    std::string error;
    auto opened = OpenALDevice::Open({}, &error);
    ASSERT_TRUE(opened) << "OpenAL Soft's wave backend did not open: " << error;
    auto& device = AudioDevice::Install(std::move(opened));
    ASSERT_STREQ(device.Name(), "openal");

    auto* source = Node::Create("Sound")->AddComponent<AudioSource>();
    runtime.Frame(1.0 / 60);
    source->SetClip(ClipMaker::Clip("sfx_merge", 0.3));
    source->SetPitch(1.5f);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    source->Resume();
    EXPECT_TRUE(source->IsPlaying());  // a paused voice does not run out
    EXPECT_TRUE(WaitUntilStopped(*source, 5.0));

    // The OGG path decodes and plays too.
    source->SetClip(ClipMaker::Clip("bgm_1", 0.2, true));
    source->SetLoop(true);
    source->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // The first clip is gone, and its buffer with it.
    EXPECT_EQ(static_cast<OpenALDevice&>(device).BufferCount(), 1u);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Audio"));

    // Closing the device finishes the file; the tone must be in it.
    AudioDevice::Install(nullptr);
    SF_INFO info{};
    SNDFILE* f = sf_open(waveFile.c_str(), SFM_READ, &info);
    ASSERT_TRUE(f) << sf_strerror(nullptr);
    std::vector<float> samples(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f) << "the wave backend recorded only silence";
}

TEST_F(OpenALDeviceTest, NoSuchOutputFallsBackToTheNullDeviceWithOneLine) {
    auto device = AudioDevice::OpenDefault("no such output");
    ASSERT_TRUE(device);
    EXPECT_STREQ(device->Name(), "null");
    int lines = 0;
    for (const auto& l : log.Lines())
        if (l.text.find("Audio:") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no audio device"));

    // Sound keeps working, silently.
    AudioDevice::Install(std::move(device));
    auto* source = Node::Create("Sound")->AddComponent<AudioSource>();
    source->SetClip(ClipMaker::Clip("sfx_fire", 0.3));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(OpenALDeviceTest, DefaultOutputIsOpenAL) {
    auto device = AudioDevice::OpenDefault();
    ASSERT_TRUE(device);
    EXPECT_STREQ(device->Name(), "openal");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Audio: OpenAL on"));
}

// Once OpenAL holds a clip's samples the clip lets its bytes go; its length is still known and a
// device opened later decodes it again from its file.
TEST_F(OpenALDeviceTest, AClipOpenALHoldsLetsItsBytesGoAndStillPlays) {
    const fs::path file = waveFile.parent_path() / "sfx_click.wav";
    const std::string bytes = ClipMaker::Tone(0.2);
    std::ofstream(file, std::ios::binary) << bytes;
    std::vector<AssetError> errors;
    std::shared_ptr<const AudioClip> clip =
        AudioClip::FromBytes(bytes, AudioClip::Format::Wav, file, "sfx_click", "sounds", "sounds/sfx_click.wav", errors);
    ASSERT_TRUE(clip);
    const double length = AudioDecoder::Length(clip);
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        std::string error;
        auto opened = OpenALDevice::Open({}, &error);
        ASSERT_TRUE(opened) << error;
        auto& device = static_cast<OpenALDevice&>(AudioDevice::Install(std::move(opened)));
        auto* source = Node::Create("Sound")->AddComponent<AudioSource>();
        runtime.Frame(1.0 / 60);
        source->SetClip(clip);
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(device.BufferCount(), 1u);
        EXPECT_TRUE(clip->BytesReleased());
        EXPECT_EQ(AudioDecoder::Length(clip), length);
        EXPECT_TRUE(WaitUntilStopped(*source, 5.0));
        source->GetNode()->Destroy();
        runtime.Frame(1.0 / 60);
        AudioDevice::Install(nullptr);
    }
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Audio"));
}

// A clip too long to hold whole is streamed: a few pieces are queued and refilled as they play,
// so it plays on past what was first queued, loops, pauses and resumes, and one that does not
// loop ends by itself. It never becomes a whole buffer, and its bytes go.
TEST_F(OpenALDeviceTest, ALongClipIsStreamedAPieceAtATime) {
    const fs::path file = waveFile.parent_path() / "bgm_long.wav";
    // At 48 kHz a piece is 0.34 s, so the four first queued last 1.37 s.
    const std::string bytes = ClipMaker::Tone(0.4, false, 1, 48000);
    std::ofstream(file, std::ios::binary) << bytes;
    std::vector<AssetError> errors;
    std::shared_ptr<const AudioClip> clip =
        AudioClip::FromBytes(bytes, AudioClip::Format::Wav, file, "bgm_long", "sounds", "sounds/bgm_long.wav", errors);
    ASSERT_TRUE(clip);
    std::string error;
    auto opened = OpenALDevice::Open({}, &error);
    ASSERT_TRUE(opened) << error;
    auto& device = static_cast<OpenALDevice&>(AudioDevice::Install(std::move(opened)));
    device.SetStreamAbove(bytes.size() / 2);

    auto* source = Node::Create("Music")->AddComponent<AudioSource>();
    runtime.Frame(1.0 / 60);
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(device.StreamCount(), 1u);
    EXPECT_EQ(device.BufferCount(), 0u);
    EXPECT_TRUE(clip->BytesReleased());
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_TRUE(source->IsPlaying()) << "a looping stream plays on past its first pieces";
    EXPECT_EQ(device.DryRuns(), 0u) << "the feeder queues the next pieces while the first ones play";

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    EXPECT_FALSE(source->IsPlaying()) << "a paused stream is not restarted by its feeder";
    source->Resume();
    EXPECT_TRUE(source->IsPlaying());

    source->SetLoop(false);
    EXPECT_TRUE(WaitUntilStopped(*source, 5.0)) << "a stream that no longer loops ends";
    source->Play();
    EXPECT_TRUE(source->IsPlaying()) << "and plays again from its file";
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(device.StreamCount(), 0u);
    EXPECT_EQ(device.BufferCount(), 0u);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Audio"));
}
