#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Engine {

class AudioStream;

// Plays voices through OpenAL Soft. Each voice is an OpenAL source; each clip is decoded once
// into a buffer that stays as long as the clip asset does. A clip too long to hold whole (the
// music) is streamed instead: a few pieces are queued on its source, and a feeder thread decodes
// the next piece as each one finishes. Sounds are not placed in space: every source sits on the
// listener (the game's sounds are interface sounds).
class OpenALDevice final : public AudioDevice {
public:
    // Null, with `error` set, when OpenAL has no such output or cannot make a context on it.
    static std::unique_ptr<OpenALDevice> Open(const std::string& outputName = {}, std::string* error = nullptr);
    ~OpenALDevice() override;

    const char* Name() const override { return "openal"; }
    const std::string& OutputName() const { return _outputName; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    bool Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
    void Apply(VoiceId voice, const VoiceSettings& settings) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    VoiceState State(VoiceId voice) override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return _master; }

    // Clips whose samples would take more than this are streamed (the music; sound effects are
    // well under it). Tests lower it to stream short clips.
    static constexpr size_t kStreamAboveBytes = 1u << 20;
    void SetStreamAbove(size_t bytes) { _streamAbove = bytes; }
    // Frames in each queued piece of a stream, and how many pieces are queued: about 1.5 s of
    // sound at 44.1 kHz, so a main thread or machine busy for a second does not starve it.
    static constexpr int kPieceFrames = 16384;
    static constexpr int kPieces = 4;

    size_t BufferCount() const { return _buffers.size(); }
    // Streams open on voices now.
    size_t StreamCount() const;
    // How often a stream ran dry (every queued piece played before the next was decoded) and was
    // started again; each time is a gap in the sound.
    size_t DryRuns() const;

private:
    OpenALDevice() = default;
    // A clip playing a piece at a time. Its fields are guarded by _streamMutex, since the feeder
    // thread refills it.
    struct Stream {
        unsigned source = 0;
        std::string clipName;
        std::unique_ptr<AudioStream> decoder;
        unsigned buffers[kPieces] = {};
        int format = 0, sampleRate = 0, channels = 0;
        bool loop = false;
        bool paused = false;
        bool ended = false;     // nothing more to queue: the clip's end (not looping) or a read error
        bool finished = false;  // ended and every queued piece played
        std::vector<int16_t> piece;
    };
    struct Voice {
        unsigned source = 0;
        std::shared_ptr<const AudioClip> clip;  // keeps its buffer alive while attached
        std::shared_ptr<Stream> stream;         // set while a streamed clip is on the voice
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };
    // The clip's buffer, decoding it on first use; 0 when it cannot be decoded.
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void ReleaseUnusedBuffers();
    bool StartStream(VoiceId voice, Voice& v, const std::shared_ptr<const AudioClip>& clip, std::unique_ptr<AudioStream> decoder,
                     const VoiceSettings& settings);
    // Stops the voice's stream, if any, and frees its pieces.
    void EndStream(Voice& v);
    // Queues played pieces again with what comes next and restarts a source that ran dry.
    // Under _streamMutex, with this device's context current on the calling thread.
    void Service(Stream& s);
    bool Queue(Stream& s, unsigned buffer);
    void FeedLoop();
    void MakeCurrent() const;
    // Logs and clears a pending OpenAL error; true when there was none.
    static bool Check(const char* what);

    void* _device = nullptr;   // ALCdevice*
    void* _context = nullptr;  // ALCcontext*
    std::string _outputName;
    std::map<VoiceId, Voice> _voices;
    std::map<const AudioClip*, Buffer> _buffers;
    VoiceId _next = 1;
    float _master = 1;
    size_t _streamAbove = kStreamAboveBytes;

    mutable std::mutex _streamMutex;
    std::vector<std::shared_ptr<Stream>> _streams;
    size_t _dryRuns = 0;
    std::condition_variable _wake;
    bool _quit = false;
    std::thread _feeder;        // started with the first stream
    void* _setThreadContext = nullptr;  // alcSetThreadContext, without which nothing is streamed
};

}  // namespace Engine
