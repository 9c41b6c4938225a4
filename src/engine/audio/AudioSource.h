#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioClip;

// Plays one clip at a time on the current audio device. A delayed play waits in scaled game
// seconds (a paused game holds it back); once started, the sound plays in real time. Several
// sources play at once, so effects overlap freely. Disabling or destroying the source stops it.
class AudioSource final : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    // A new clip stops what was playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float Pitch() const { return _settings.pitch; }
    void SetPitch(float pitch);
    float Volume() const { return _settings.volume; }
    void SetVolume(float volume);
    bool Loop() const { return _settings.loop; }
    void SetLoop(bool loop);
    // Plays the clip when the source becomes enabled.
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool on) { _playOnAwake = on; }

    // From the start of the clip. A source that is not active and enabled cannot play (logged).
    void Play();
    // After `seconds` of scaled game time; 0 or less plays at once.
    void PlayDelayed(float seconds);
    // Holds the sound (or the delay still to wait) where it is.
    void Pause();
    void Resume();
    void Stop();
    // True from Play (or PlayDelayed) until the clip ends or is stopped; false while paused.
    bool IsPlaying() const;
    bool IsPaused() const { return _paused; }
    // Scaled seconds left before a delayed play starts; 0 when none is waiting.
    float PendingDelay() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Phase { Idle, Waiting, Voiced };
    // The voice on the current device, made when needed; kNoVoice when the device has none.
    VoiceId EnsureVoice();
    bool VoiceValid() const;
    void StartVoice();
    void ReleaseVoice();

    std::shared_ptr<const AudioClip> _clip;
    VoiceSettings _settings;
    bool _playOnAwake = false;
    Phase _phase = Phase::Idle;
    bool _paused = false;
    double _startAt = 0;       // scaled time a waiting play starts
    double _remaining = 0;     // delay left while paused in Waiting
    VoiceId _voice = kNoVoice;
    uint64_t _generation = 0;  // the device the voice belongs to
};

}  // namespace Engine
