/*
 * Decodes generated tones and compares the results with each other, so no sound files are needed
 * beside the tests. AudioDecoder reads a clip's facts or all its samples, while AudioStream hands
 * out the same samples piece by piece. Both take a clip from its bytes while it holds them and
 * from its file once they are released, so the tests write a file, release the bytes, and finally
 * delete the file to reach the failure.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ClipMaker.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioStream.h"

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
        // The tolerance of 0.01 s is about 220 frames at 22050 Hz, so the length need not match to
        // the frame.
        EXPECT_NEAR(info.Length(), c.seconds, 0.01);

        auto pcm = AudioDecoder::Decode(bytes, &error);
        ASSERT_TRUE(pcm) << error;
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_NEAR(pcm->Length(), c.seconds, 0.01);
        // A half-scale tone peaks near 16383. Asking for more than 8000 leaves room for the loss
        // in Ogg, yet still catches silence or samples of the wrong scale.
        int16_t peak = 0;
        for (int16_t s : pcm->samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
        EXPECT_GT(peak, 8000);  // the half-scale tone survived decoding
    }
}

TEST(AudioDecoder, RefusesBytesThatAreNoClip) {
    // The explicit length 16 keeps the zero bytes and what follows them; without it the string
    // would end after "RIFF". The last two begin with a real format's mark, so recognising the
    // mark alone is not enough to accept them.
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
    // Asking for the first clip again after the second shows that the remembered length belongs to
    // its clip and is not just the last one worked out. A null clip has length 0.
    EXPECT_NEAR(AudioDecoder::Length(a), 0.5, 0.01);
    EXPECT_EQ(AudioDecoder::Length(nullptr), 0.0);
}

// A clip whose bytes were let go (a device holds the sound) decodes again from its file, the same
// samples; a clip with no file to read again keeps its bytes; a file gone since is a clear error.
TEST(AudioDecoder, AReleasedClipDecodesAgainFromItsFile) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("plumory-decoder-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "tone.wav";
    const std::string bytes = ClipMaker::Tone(0.25, false);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before anything reads it.
    std::ofstream(file, std::ios::binary) << bytes;
    std::vector<AssetError> errors;
    auto clip = AudioClip::FromBytes(bytes, AudioClip::Format::Wav, file, "tone", "sounds", "sounds/tone.wav", errors);
    ASSERT_TRUE(clip);
    // Decoded while the clip still holds its bytes, to have something to compare the later decode
    // from the file with.
    const auto before = AudioDecoder::Decode(*clip);
    ASSERT_TRUE(before);
    clip->ReleaseBytes();
    EXPECT_TRUE(clip->BytesReleased());
    EXPECT_TRUE(clip->Bytes().empty());
    const auto after = AudioDecoder::Decode(*clip);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->samples, before->samples);
    AudioClipInfo info;
    EXPECT_TRUE(AudioDecoder::ReadInfo(*clip, info));
    EXPECT_EQ(info.frames, before->Frames());

    auto nowhere = ClipMaker::Clip("nowhere", 0.1);
    nowhere->ReleaseBytes();
    EXPECT_FALSE(nowhere->BytesReleased());
    EXPECT_TRUE(AudioDecoder::Decode(*nowhere));

    // The clip has already let go of its bytes, so with the folder gone it has no source left. The
    // error has to name the file.
    fs::remove_all(dir);
    std::string error;
    EXPECT_FALSE(AudioDecoder::Decode(*clip, &error));
    EXPECT_NE(error.find("cannot read " + file.string() + " again"), std::string::npos) << error;
}

// Read a piece at a time, a clip gives exactly what decoding it whole gives, and a looping read
// goes on from the start with no gap; from its file or, without one, from its bytes.
TEST(AudioStream, GivesTheWholeDecodeInPiecesAndLoopsWithoutAGap) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("plumory-stream-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* name;
        bool ogg;
        int channels;
        bool onDisk;
    };
    for (const Case c : {Case{"mono wav", false, 1, true}, Case{"stereo wav", false, 2, true},
                         Case{"four channels", false, 4, true}, Case{"ogg", true, 1, true},
                         Case{"in memory only", false, 2, false}}) {
        SCOPED_TRACE(c.name);
        const std::string bytes = ClipMaker::Tone(0.05, c.ogg, c.channels);
        // The in-memory case gets a path where no file exists, and it is not released below, so
        // its stream can only use the bytes.
        const fs::path file = c.onDisk ? dir / (std::string(c.name) + (c.ogg ? ".ogg" : ".wav")) : "/nowhere/clip.wav";
        if (c.onDisk) std::ofstream(file, std::ios::binary) << bytes;
        std::vector<AssetError> errors;
        std::shared_ptr<const AudioClip> clip = AudioClip::FromBytes(
            bytes, c.ogg ? AudioClip::Format::Ogg : AudioClip::Format::Wav, file, "clip", "sounds", "sounds/clip", errors);
        ASSERT_TRUE(clip);
        const auto whole = AudioDecoder::Decode(*clip);
        ASSERT_TRUE(whole);
        if (c.onDisk) clip->ReleaseBytes();  // the stream reads the file
        std::string error;
        auto stream = AudioStream::Open(clip, &error);
        ASSERT_TRUE(stream) << error;
        EXPECT_EQ(stream->Channels(), whole->channels);
        EXPECT_EQ(stream->Frames(), whole->Frames());

        const int ch = stream->Channels();
        // At 22050 Hz, 0.05 s is about 1102 frames, so three pieces make 999 and the fourth runs
        // over the end into the next round.
        const int64_t piece = 333;  // does not divide the clip's length
        // Read counts frames, while the buffer counts samples: a stereo piece of 333 frames needs
        // 666 of them.
        std::vector<int16_t> got, buffer(static_cast<size_t>(piece) * ch);
        // Two and a half lengths make the read pass the end at least twice and stop part of the
        // way through a round.
        while (got.size() < whole->samples.size() * 5 / 2) {
            const int64_t n = stream->Read(buffer.data(), piece, true, &error);
            ASSERT_EQ(n, piece) << error;  // a looping read always fills the piece
            got.insert(got.end(), buffer.begin(), buffer.end());
        }
        // Sample i must equal the whole decode at i modulo its size: if that holds 1102 samples,
        // sample 1102 is sample 0 again. One dropped or repeated sample at the join would shift
        // all that follow.
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], whole->samples[i % whole->samples.size()]) << "sample " << i;

        // Without looping it ends once, then gives nothing.
        ASSERT_TRUE(stream->Rewind(&error)) << error;
        // The looping read stopped inside the clip, so the total reaches the full length only
        // because of the Rewind. The loop leaves on any count that is not positive, and the check
        // for 0 tells a plain end from a negative result.
        int64_t total = 0, n = 0;
        while ((n = stream->Read(buffer.data(), piece, false, &error)) > 0) total += n;
        EXPECT_EQ(n, 0) << error;
        EXPECT_EQ(total, whole->Frames());
    }

    // A clip whose file went after its bytes did cannot be streamed, and says why.
    const fs::path file = dir / "gone.wav";
    std::ofstream(file, std::ios::binary) << ClipMaker::Tone(0.05);
    std::vector<AssetError> errors;
    std::shared_ptr<const AudioClip> gone = AudioClip::FromBytes(ClipMaker::Tone(0.05), AudioClip::Format::Wav, file,
                                                                 "gone", "sounds", "sounds/gone.wav", errors);
    ASSERT_TRUE(gone);
    // Released while the file still exists; a clip without a file to read again keeps its bytes,
    // and the stream could then open after all.
    gone->ReleaseBytes();
    fs::remove_all(dir);
    std::string error;
    EXPECT_FALSE(AudioStream::Open(gone, &error));
    EXPECT_NE(error.find("cannot read " + file.string() + " again"), std::string::npos) << error;
}
