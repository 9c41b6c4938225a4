#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Engine {

// One play of a clip on the null device. Times are unscaled game seconds (Time::UnscaledTime),
// the clock the null device plays by.
struct PlayRecord {
    VoiceId voice = kNoVoice;
    std::string clip;
    float pitch = 1;
    float volume = 1;
    bool loop = false;
    double startTime = 0;
    double stopTime = -1;  // -1 while it is still playing or paused
    bool stoppedEarly = false;  // stopped by a call (or a new start) before the clip ended
    bool Finished() const { return stopTime >= 0; }
};

// Plays nothing and remembers everything: which clip started when, with which pitch, volume and
// loop flag, and when it stopped. Whether a voice is still playing follows from the clip's length,
// its pitch and the time it spent paused, so tests can assert on sound without a sound card.
class NullAudioDevice final : public AudioDevice {
public:
    const char* Name() const override { return "null"; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    bool Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
    void Apply(VoiceId voice, const VoiceSettings& settings) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    VoiceState State(VoiceId voice) override;
    void SetMasterVolume(float volume) override { _master = ClampVolume(volume); }
    float MasterVolume() const override { return _master; }

    // Every play so far, oldest first, brought up to date with the clock.
    const std::vector<PlayRecord>& Records();
    // The records of one clip, by asset name.
    std::vector<PlayRecord> RecordsOf(const std::string& clipName);
    size_t LiveVoices() const { return _voices.size(); }
    void ClearRecords() { _records.clear(); for (auto& [id, v] : _voices) v.record = -1; }

private:
    struct Voice {
        VoiceState state = VoiceState::Stopped;
        double length = 0;        // clip seconds at pitch 1
        double position = 0;      // clip seconds played before `since`
        double since = 0;         // clock time the current playing stretch began
        VoiceSettings settings;
        int record = -1;          // index into _records
    };
    static double Now();
    // The clip's length at pitch 1 (the decoder remembers it); -1 (logged) when it cannot be read.
    double LengthOf(const std::shared_ptr<const AudioClip>& clip);
    // Moves `position` up to now and ends the voice when the clip ran out.
    void Advance(Voice& v);
    void Finish(Voice& v, double at, bool early);

    std::map<VoiceId, Voice> _voices;
    std::vector<PlayRecord> _records;
    VoiceId _next = 1;
    float _master = 1;
};

}  // namespace Engine
