#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip;

// Decodes a clip a piece at a time, for sounds too long to hold whole (the music). It reads the
// clip's file when there is one, so the clip's bytes may go; otherwise it reads the bytes the
// clip keeps (a clip made in memory keeps them for good).
class AudioStream {
public:
    // Null, with `error` set, when the clip cannot be read.
    static std::unique_ptr<AudioStream> Open(const std::shared_ptr<const AudioClip>& clip, std::string* error = nullptr);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // 1 or 2: clips of more channels are mixed down to mono, as when decoded whole.
    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    int64_t Frames() const { return _frames; }

    // Writes up to `frames` frames of interleaved samples to `out`. A looping read goes on from the
    // clip's start when it reaches the end, in the same call, so the seam has no gap. Returns the
    // frames written: fewer than asked only at the end of a clip that does not loop (0 once there),
    // or -1, with `error` set, when the clip cannot be read any further.
    int64_t Read(int16_t* out, int64_t frames, bool loop, std::string* error = nullptr);
    // Goes back to the clip's start.
    bool Rewind(std::string* error = nullptr);

private:
    struct Reader;
    AudioStream() = default;
    std::shared_ptr<const AudioClip> _clip;  // keeps the bytes read from alive
    std::unique_ptr<Reader> _reader;
    int _channels = 0, _sourceChannels = 0, _sampleRate = 0;
    int64_t _frames = 0;
    std::vector<int16_t> _mix;  // a piece of a clip of more than two channels, before mixing down
};

}  // namespace Engine
