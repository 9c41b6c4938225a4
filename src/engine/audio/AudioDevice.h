#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class AudioClip;

using VoiceId = uint32_t;
inline constexpr VoiceId kNoVoice = 0;

// How a voice sounds; changeable while it plays.
struct VoiceSettings {
    float pitch = 1;   // playback speed (and pitch); clamped to a small positive minimum
    float volume = 1;  // 0..1
    bool loop = false;
};

enum class VoiceState { Stopped, Playing, Paused };

// Where sound goes: OpenAL on a machine with audio, the null device in headless runs and tests.
// A voice is one playing slot (an audio source owns one). Voices play in real time: the game's time
// scale does not change how fast a sound plays.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual const char* Name() const = 0;
    // kNoVoice when no voice can be made.
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Plays `clip` from its start on the voice. False, with an error logged, when the clip cannot be decoded.
    virtual bool Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) = 0;
    virtual void Apply(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // A voice that reached the end of a clip that does not loop reads as stopped.
    virtual VoiceState State(VoiceId voice) = 0;
    // The listener's volume, applied over every voice.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;

    // The device audio sources use. Until one is installed it is a null device, so headless runs
    // and tests never touch the sound hardware.
    static AudioDevice& Current();
    // Replaces the current device; voices of the old one are gone (their sources read as stopped).
    static AudioDevice& Install(std::unique_ptr<AudioDevice> device);
    // Bumped on every Install, so sources can tell that their voice belonged to an older device.
    static uint64_t Generation();
    // OpenAL on the named output (empty: the system's default). When OpenAL finds no device the
    // null device is returned instead, and one log line says so.
    static std::unique_ptr<AudioDevice> OpenDefault(const std::string& outputName = {});
};

// Pitch values the devices accept.
float ClampPitch(float pitch);
float ClampVolume(float volume);

}  // namespace Engine
