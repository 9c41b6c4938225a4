#include "engine/audio/OpenALDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

const char* AlErrorName(ALenum e) {
    switch (e) {
        case AL_INVALID_NAME: return "invalid name";
        case AL_INVALID_ENUM: return "invalid enum";
        case AL_INVALID_VALUE: return "invalid value";
        case AL_INVALID_OPERATION: return "invalid operation";
        case AL_OUT_OF_MEMORY: return "out of memory";
        default: return "unknown error";
    }
}

}  // namespace

std::unique_ptr<OpenALDevice> OpenALDevice::Open(const std::string& outputName, std::string* error) {
    ALCdevice* device = alcOpenDevice(outputName.empty() ? nullptr : outputName.c_str());
    if (!device) {
        if (error) *error = outputName.empty() ? "OpenAL found no output" : "OpenAL has no output \"" + outputName + "\"";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (error) *error = "OpenAL cannot make a context on its output";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenALDevice> out(new OpenALDevice());
    out->_device = device;
    out->_context = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    out->_outputName = name ? name : "";
    alGetError();
    return out;
}

OpenALDevice::~OpenALDevice() {
    MakeCurrent();
    for (auto& [id, v] : _voices) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : _buffers) alDeleteBuffers(1, &b.buffer);
    alGetError();
    alcMakeContextCurrent(nullptr);
    if (_context) alcDestroyContext(Ctx(_context));
    if (_device) alcCloseDevice(Dev(_device));
}

void OpenALDevice::MakeCurrent() const {
    if (alcGetCurrentContext() != Ctx(_context)) alcMakeContextCurrent(Ctx(_context));
}

bool OpenALDevice::Check(const char* what) {
    const ALenum e = alGetError();
    if (e == AL_NO_ERROR) return true;
    Log::Error(std::string("Audio: OpenAL ") + what + ": " + AlErrorName(e));
    return false;
}

VoiceId OpenALDevice::CreateVoice() {
    MakeCurrent();
    ALuint source = 0;
    alGenSources(1, &source);
    if (!Check("cannot make a source")) return kNoVoice;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    Check("cannot set up a source");
    const VoiceId id = _next++;
    _voices[id] = Voice{source, nullptr};
    return id;
}

void OpenALDevice::DestroyVoice(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    MakeCurrent();
    alSourceStop(it->second.source);
    alSourcei(it->second.source, AL_BUFFER, 0);
    alDeleteSources(1, &it->second.source);
    Check("cannot delete a source");
    _voices.erase(it);
    ReleaseUnusedBuffers();
}

unsigned OpenALDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = _buffers.find(clip.get());
    if (it != _buffers.end() && it->second.clip.lock() == clip) return it->second.buffer;
    ReleaseUnusedBuffers();
    std::string error;
    auto pcm = AudioDecoder::Decode(*clip, &error);
    if (!pcm) {
        Log::Error("Audio: cannot play \"" + clip->Name() + "\": " + error);
        return 0;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (!Check("cannot make a buffer")) return 0;
    static const int16_t kSilence[2] = {0, 0};
    const void* data = pcm->samples.empty() ? static_cast<const void*>(kSilence) : pcm->samples.data();
    const auto bytes = static_cast<ALsizei>(pcm->samples.empty() ? sizeof(int16_t) * pcm->channels
                                                                 : pcm->samples.size() * sizeof(int16_t));
    alBufferData(buffer, pcm->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data, bytes, pcm->sampleRate);
    if (!Check("cannot fill a buffer")) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    _buffers[clip.get()] = Buffer{clip, buffer};
    // OpenAL keeps its own copy of the samples: the clip's bytes may go, once its length (asked
    // for on every play) is remembered.
    AudioDecoder::Length(clip);
    clip->ReleaseBytes();
    return buffer;
}

void OpenALDevice::ReleaseUnusedBuffers() {
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            alGetError();
            it = _buffers.erase(it);
        } else {
            ++it;
        }
    }
}

bool OpenALDevice::Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) {
    auto it = _voices.find(voice);
    if (it == _voices.end() || !clip) return false;
    MakeCurrent();
    Voice& v = it->second;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.clip.reset();
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return false;
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    v.clip = clip;
    Apply(voice, settings);
    alSourcePlay(v.source);
    return Check("cannot start a source");
}

void OpenALDevice::Apply(VoiceId voice, const VoiceSettings& settings) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    MakeCurrent();
    alSourcef(it->second.source, AL_PITCH, ClampPitch(settings.pitch));
    alSourcef(it->second.source, AL_GAIN, ClampVolume(settings.volume));
    alSourcei(it->second.source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    Check("cannot set pitch, volume or loop");
}

void OpenALDevice::Pause(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    MakeCurrent();
    if (State(voice) == VoiceState::Playing) alSourcePause(it->second.source);
    Check("cannot pause a source");
}

void OpenALDevice::Resume(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    MakeCurrent();
    if (State(voice) == VoiceState::Paused) alSourcePlay(it->second.source);
    Check("cannot resume a source");
}

void OpenALDevice::Stop(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    MakeCurrent();
    alSourceStop(it->second.source);
    Check("cannot stop a source");
}

VoiceState OpenALDevice::State(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return VoiceState::Stopped;
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    alGetError();
    if (state == AL_PLAYING) return VoiceState::Playing;
    if (state == AL_PAUSED) return VoiceState::Paused;
    return VoiceState::Stopped;
}

void OpenALDevice::SetMasterVolume(float volume) {
    _master = ClampVolume(volume);
    MakeCurrent();
    alListenerf(AL_GAIN, _master);
    Check("cannot set the listener's volume");
}

}  // namespace Engine
