#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace Engine {

// Plays voices through OpenAL Soft. Each voice is an OpenAL source; each clip is decoded once
// into a buffer that stays as long as the clip asset does. Sounds are not placed in space: every
// source sits on the listener (the game's sounds are interface sounds).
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

    size_t BufferCount() const { return _buffers.size(); }

private:
    OpenALDevice() = default;
    struct Voice {
        unsigned source = 0;
        std::shared_ptr<const AudioClip> clip;  // keeps its buffer alive while attached
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };
    // The clip's buffer, decoding it on first use; 0 when it cannot be decoded.
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void ReleaseUnusedBuffers();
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
};

}  // namespace Engine
