/*
 * Simulates playback with arithmetic on the unscaled clock instead of a thread or sound output. A
 * voice stores the clip position reached and the time its current stretch began; Advance brings
 * both up to date before a voice is changed or its state read, so an end is noticed only at the
 * next call that looks. Start opens a record and Finish closes it, linked by the voice's index
 * into the record list.
 */
#include "engine/audio/NullAudioDevice.h"

#include <cmath>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

double NullAudioDevice::Now() { return Time::UnscaledTime(); }

// Ids count up from 1 and are not handed out again after a destroy, so a stale id finds no voice.
VoiceId NullAudioDevice::CreateVoice() {
    const VoiceId id = _next++;
    _voices[id] = Voice{};
    return id;
}

double NullAudioDevice::LengthOf(const std::shared_ptr<const AudioClip>& clip) {
    std::string error;
    const std::optional<double> length = AudioDecoder::FindLength(clip, &error);
    if (!length) {
        Log::Error("Audio: cannot play \"" + clip->Name() + "\": " + error);
        return -1;
    }
    // Its length is all this device needs of the clip: the bytes may go (a sound device opened
    // later reads the file again).
    clip->ReleaseBytes();
    return *length;
}

void NullAudioDevice::DestroyVoice(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    // Advancing first lets a clip that already ran out be recorded with its own end, not as
    // stopped early.
    Advance(it->second);
    if (it->second.state != VoiceState::Stopped) Finish(it->second, Now(), true);
    _voices.erase(it);
}

bool NullAudioDevice::Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) {
    auto it = _voices.find(voice);
    if (it == _voices.end() || !clip) return false;
    Voice& v = it->second;
    Advance(v);
    if (v.state != VoiceState::Stopped) Finish(v, Now(), true);
    // The old sound is finished by now, so a clip that cannot be read leaves the voice stopped.
    const double length = LengthOf(clip);
    if (length < 0) {
        v.state = VoiceState::Stopped;
        return false;
    }
    v.length = length;
    v.position = 0;
    v.since = Now();
    v.settings = settings;
    v.settings.pitch = ClampPitch(settings.pitch);
    v.settings.volume = ClampVolume(settings.volume);
    v.state = VoiceState::Playing;
    // Taken before the push, so it is the new record's index. An index stays good when the vector
    // grows, where a pointer would not.
    v.record = static_cast<int>(_records.size());
    _records.push_back(PlayRecord{voice, clip->Name(), v.settings.pitch, v.settings.volume, settings.loop, v.since});
    return true;
}

void NullAudioDevice::Apply(VoiceId voice, const VoiceSettings& settings) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    Voice& v = it->second;
    // The part played so far was played at the old pitch.
    Advance(v);
    v.settings.pitch = ClampPitch(settings.pitch);
    v.settings.volume = ClampVolume(settings.volume);
    v.settings.loop = settings.loop;
    // The open record follows the latest settings and does not keep those the play began with.
    if (v.record >= 0) {
        auto& r = _records[static_cast<size_t>(v.record)];
        if (!r.Finished()) {
            r.pitch = v.settings.pitch;
            r.volume = v.settings.volume;
            r.loop = v.settings.loop;
        }
    }
}

void NullAudioDevice::Pause(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    Advance(it->second);
    if (it->second.state == VoiceState::Playing) it->second.state = VoiceState::Paused;
}

void NullAudioDevice::Resume(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end() || it->second.state != VoiceState::Paused) return;
    it->second.state = VoiceState::Playing;
    // Pause has already banked the position; a fresh start of the stretch leaves the paused time
    // out.
    it->second.since = Now();
}

void NullAudioDevice::Stop(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    Advance(it->second);
    if (it->second.state != VoiceState::Stopped) Finish(it->second, Now(), true);
}

VoiceState NullAudioDevice::State(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return VoiceState::Stopped;
    Advance(it->second);
    return it->second.state;
}

// With length 3, pitch 2 and a start at 10, a look at 11 gives position 2. A look at 12 gives 4,
// past the end, so the stop is recorded at 11 + (3 - 2) / 2 = 11.5. The division relies on the
// pitch being clamped above zero.
void NullAudioDevice::Advance(Voice& v) {
    if (v.state != VoiceState::Playing) return;
    const double now = Now();
    const double pitch = v.settings.pitch;
    const double played = v.position + (now - v.since) * pitch;
    if (!v.settings.loop && played >= v.length) {
        // The end came between two looks at the clock: record when it really was.
        Finish(v, v.since + (v.length - v.position) / pitch, false);
        return;
    }
    // A looping clip of length 3 that has played 7.5 is at 1.5. The length check keeps fmod from
    // dividing by zero, which would give NaN.
    v.position = v.settings.loop && v.length > 0 ? std::fmod(played, v.length) : played;
    v.since = now;
}

void NullAudioDevice::Finish(Voice& v, double at, bool early) {
    v.state = VoiceState::Stopped;
    if (v.record >= 0) {
        auto& r = _records[static_cast<size_t>(v.record)];
        if (!r.Finished()) {
            r.stopTime = at;
            r.stoppedEarly = early;
        }
    }
    // Unlinks the voice, so later calls cannot alter a closed record.
    v.record = -1;
}

// The reference is to the live list, which a later Start may grow or ClearRecords empty; RecordsOf
// returns copies.
const std::vector<PlayRecord>& NullAudioDevice::Records() {
    for (auto& [id, v] : _voices) Advance(v);
    return _records;
}

std::vector<PlayRecord> NullAudioDevice::RecordsOf(const std::string& clipName) {
    std::vector<PlayRecord> out;
    for (const auto& r : Records())
        if (r.clip == clipName) out.push_back(r);
    return out;
}

}  // namespace Engine
