#include <gtest/gtest.h>

#include "ClipMaker.h"
#include "engine/audio/AudioDecoder.h"

using namespace Engine;

TEST(AudioDecoder, ReadsWavAndOggFromMemory) {
    struct Case {
        bool ogg;
        int channels;
        double seconds;
    } cases[] = {{false, 1, 0.5}, {false, 2, 0.25}, {true, 1, 0.5}, {true, 2, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ogg ? "ogg " : "wav ") + std::to_string(c.channels) + "ch");
        const std::string bytes = ClipMaker::Tone(c.seconds, c.ogg, c.channels);
        ASSERT_FALSE(bytes.empty());
        AudioClipInfo info;
        std::string error;
        ASSERT_TRUE(AudioDecoder::ReadInfo(bytes, info, &error)) << error;
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.sampleRate, 22050);
        EXPECT_NEAR(info.Length(), c.seconds, 0.01);

        auto pcm = AudioDecoder::Decode(bytes, &error);
        ASSERT_TRUE(pcm) << error;
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_NEAR(pcm->Length(), c.seconds, 0.01);
        int16_t peak = 0;
        for (int16_t s : pcm->samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
        EXPECT_GT(peak, 8000);  // the half-scale tone survived decoding
    }
}

TEST(AudioDecoder, RefusesBytesThatAreNoClip) {
    for (const std::string& bytes : {std::string(), std::string("RIFF\0\0\0\0WAVEjunk", 16), std::string("OggS garbage")}) {
        AudioClipInfo info;
        std::string error;
        EXPECT_FALSE(AudioDecoder::ReadInfo(bytes, info, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(AudioDecoder::Decode(bytes, &error));
    }
}

TEST(AudioDecoder, LengthIsRememberedPerClip) {
    auto a = ClipMaker::Clip("a", 0.5);
    auto b = ClipMaker::Clip("b", 0.25, true);
    EXPECT_NEAR(AudioDecoder::Length(a), 0.5, 0.01);
    EXPECT_NEAR(AudioDecoder::Length(b), 0.25, 0.01);
    EXPECT_NEAR(AudioDecoder::Length(a), 0.5, 0.01);
    EXPECT_EQ(AudioDecoder::Length(nullptr), 0.0);
}
