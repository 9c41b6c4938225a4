/*
 * Turns play requests for one clip into calls on a voice of the current device. A play with a
 * delay sits in Waiting until Update sees the scaled clock reach its start time; one without goes
 * straight to StartVoice, and both end up in Voiced. Pausing is a flag kept beside the phase, so
 * Resume knows whether a delay or a sound was held. The voice is made on the first start and
 * reused, and it counts only while its generation matches the device's.
 */
#include "engine/audio/AudioSource.h"

#include "engine/assets/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
// Frames of 1/60 s summed in doubles fall a hair short of round delays.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

AudioSource::AudioSource() { SetFrameCalls(true, false); }

AudioSource::~AudioSource() { ReleaseVoice(); }

bool AudioSource::VoiceValid() const { return _voice != kNoVoice && _generation == AudioDevice::Generation(); }

// A voice of a replaced device is forgotten, not destroyed, because its id may name another voice
// on the new device. When the device gives kNoVoice, the next start asks again.
VoiceId AudioSource::EnsureVoice() {
    if (VoiceValid()) return _voice;
    _voice = AudioDevice::Current().CreateVoice();
    _generation = AudioDevice::Generation();
    return _voice;
}

void AudioSource::ReleaseVoice() {
    if (VoiceValid()) AudioDevice::Current().DestroyVoice(_voice);
    _voice = kNoVoice;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == _clip) return;
    Stop();
    _clip = std::move(clip);
}

// Without a valid voice the value is only stored; StartVoice hands all settings over later.
void AudioSource::SetPitch(float pitch) {
    _settings.pitch = ClampPitch(pitch);
    if (VoiceValid()) AudioDevice::Current().Apply(_voice, _settings);
}

void AudioSource::SetVolume(float volume) {
    _settings.volume = ClampVolume(volume);
    if (VoiceValid()) AudioDevice::Current().Apply(_voice, _settings);
}

void AudioSource::SetLoop(bool loop) {
    _settings.loop = loop;
    if (VoiceValid()) AudioDevice::Current().Apply(_voice, _settings);
}

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(float seconds) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Audio: cannot play a disabled audio source on " + (GetNode() ? GetNode()->Path() : std::string("?")));
        return;
    }
    // Comes before the clip check, so a play without a clip still ends the old sound or delay.
    Stop();
    if (!_clip) return;
    if (seconds > 0) {
        _phase = Phase::Waiting;
        _startAt = Time::ScaledTime() + seconds;
        return;
    }
    StartVoice();
}

void AudioSource::StartVoice() {
    // Idle first, so a failed start is not tried again by Update on every frame.
    _phase = Phase::Idle;
    if (!_clip) return;
    const VoiceId voice = EnsureVoice();
    if (voice == kNoVoice) return;
    if (AudioDevice::Current().Start(voice, _clip, _settings)) _phase = Phase::Voiced;
}

void AudioSource::Pause() {
    if (_paused || _phase == Phase::Idle) return;
    if (_phase == Phase::Waiting) {
        // A play due at 12 and paused at 10.5 keeps 1.5; resumed at 20, it starts at 21.5.
        _remaining = std::max(0.0, _startAt - Time::ScaledTime());
    } else {
        // A sound that already ended has nothing to hold.
        if (!VoiceValid() || AudioDevice::Current().State(_voice) != VoiceState::Playing) {
            _phase = Phase::Idle;
            return;
        }
        AudioDevice::Current().Pause(_voice);
    }
    _paused = true;
}

void AudioSource::Resume() {
    if (!_paused) return;
    _paused = false;
    if (_phase == Phase::Waiting) {
        _startAt = Time::ScaledTime() + _remaining;
    } else if (_phase == Phase::Voiced && VoiceValid()) {
        AudioDevice::Current().Resume(_voice);
    }
}

void AudioSource::Stop() {
    if (_phase == Phase::Voiced && VoiceValid()) AudioDevice::Current().Stop(_voice);
    _phase = Phase::Idle;
    _paused = false;
}

// The phase stays Voiced when a clip runs out by itself, so the device has the last word here.
bool AudioSource::IsPlaying() const {
    if (_paused) return false;
    if (_phase == Phase::Waiting) return true;
    if (_phase != Phase::Voiced || !VoiceValid()) return false;
    return AudioDevice::Current().State(_voice) == VoiceState::Playing;
}

float AudioSource::PendingDelay() const {
    if (_phase != Phase::Waiting) return 0;
    return static_cast<float>(_paused ? _remaining : std::max(0.0, _startAt - Time::ScaledTime()));
}

void AudioSource::OnEnable() {
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    ReleaseVoice();
}

void AudioSource::Update() {
    if (_phase == Phase::Waiting && !_paused && Time::ScaledTime() + kTimeEpsilon >= _startAt) StartVoice();
}

}  // namespace Engine
