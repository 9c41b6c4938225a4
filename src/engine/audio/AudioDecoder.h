#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class AudioClip;

// What a clip's header says, read without decoding the samples.
struct AudioClipInfo {
    int channels = 0;
    int sampleRate = 0;
    int64_t frames = 0;
    double Length() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// Decoded 16-bit samples, interleaved; mono or stereo (more channels are mixed down to mono).
struct PcmData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;
    int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
    double Length() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

// Reads WAV and OGG clips from the bytes the asset system keeps in memory, through libsndfile.
class AudioDecoder {
public:
    // Nothing, with `error` set, when the bytes are not a clip libsndfile can read.
    static bool ReadInfo(const AudioClip& clip, AudioClipInfo& out, std::string* error = nullptr);
    static std::shared_ptr<const PcmData> Decode(const AudioClip& clip, std::string* error = nullptr);
    // The same from plain bytes (tests, tools).
    static bool ReadInfo(const std::string& bytes, AudioClipInfo& out, std::string* error = nullptr);
    static std::shared_ptr<const PcmData> Decode(const std::string& bytes, std::string* error = nullptr);

    // The clip's length in seconds at pitch 1; 0 for a clip that cannot be read. Remembered per clip,
    // since sound effects ask for it on every play.
    static double Length(const std::shared_ptr<const AudioClip>& clip);
    // The same, remembered alike; nothing, with `error` set to why, for a clip that cannot be read.
    static std::optional<double> FindLength(const std::shared_ptr<const AudioClip>& clip, std::string* error = nullptr);
};

}  // namespace Engine
