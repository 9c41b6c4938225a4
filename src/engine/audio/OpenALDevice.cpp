/*
 * Plays voices through OpenAL sources, one source for each voice. Start picks one of two paths: a
 * short clip is decoded whole into a buffer that voices share, and a long one is streamed through
 * a small ring of buffers that a feeder thread keeps refilling. The stream list, the streams'
 * flags and decoders and the quit flag are shared with that thread and guarded by _streamMutex.
 * Each stream must leave the list before its buffers are deleted. Calls from outside first make
 * the context current, while the feeder has it set for its own thread.
 */
#include "engine/audio/OpenALDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <chrono>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioStream.h"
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

// Returns null with `error` set when no output or context can be had. On success the returned
// object owns both handles and its destructor releases them.
std::unique_ptr<OpenALDevice> OpenALDevice::Open(const std::string& outputName, std::string* error) {
    ALCdevice* device = alcOpenDevice(outputName.empty() ? nullptr : outputName.c_str());
    if (!device) {
        if (error) *error = outputName.empty() ? "OpenAL found no output" : "OpenAL has no output \"" + outputName + "\"";
        return nullptr;
    }
    // The game uses no effects: without auxiliary sends each of the voices OpenAL Soft sets up
    // in advance is smaller (about 0.75 MB in all).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (error) *error = "OpenAL cannot make a context on its output";
        // The context goes before the device, since OpenAL refuses to close a device that still
        // has one.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenALDevice> out(new OpenALDevice());
    out->_device = device;
    out->_context = context;
    // Asks the device itself, so the real name is known even when the system's default was opened.
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    out->_outputName = name ? name : "";
    // The feeder thread makes the context current for itself only; without that, long clips are
    // decoded whole like the rest.
    if (alcIsExtensionPresent(device, "ALC_EXT_thread_local_context"))
        out->_setThreadContext = alcGetProcAddress(device, "alcSetThreadContext");
    // Clears any error left from the setup, so the first Check reports only what came after it.
    alGetError();
    return out;
}

// The feeder is joined before anything is freed, because it uses the sources, the buffers and the
// context. After that the order follows what depends on what: streams, sources, the shared buffers
// that sources may still have attached, then the context and the device.
OpenALDevice::~OpenALDevice() {
    {
        // Set under the lock, so the feeder cannot test the flag, miss the notify and then sleep
        // through its whole wait.
        std::lock_guard lock(_streamMutex);
        _quit = true;
    }
    _wake.notify_all();
    if (_feeder.joinable()) _feeder.join();
    MakeCurrent();
    for (auto& [id, v] : _voices) EndStream(v);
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

// OpenAL holds an error until it is read, so a failure here may come from any call since the last
// alGetError, not just the latest. Reading it also clears it for the next check.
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
    // Relative to the listener, at distance zero and without rolloff: the sound is not weakened by
    // distance.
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
    EndStream(it->second);
    alSourceStop(it->second.source);
    // The buffer is detached before the source goes, and only a stopped source accepts that
    // change.
    alSourcei(it->second.source, AL_BUFFER, 0);
    alDeleteSources(1, &it->second.source);
    Check("cannot delete a source");
    _voices.erase(it);
    // Runs after the erase, so a hold the voice had on its clip is gone when expired clips are
    // looked for.
    ReleaseUnusedBuffers();
}

// Gives the shared buffer of a clip, decoding it on first use; 0 means failure, already logged.
// The map is keyed by address, and a new clip can land on the address of a freed one, so an entry
// counts only if its weak pointer still leads to this very clip.
unsigned OpenALDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = _buffers.find(clip.get());
    if (it != _buffers.end() && it->second.clip.lock() == clip) return it->second.buffer;
    // Also removes a stale entry at this clip's address; storing over it below would lose its
    // buffer.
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
    // A clip without samples becomes one silent frame, 2 bytes in mono or 4 in stereo, so the
    // source still has something to play and ends at once.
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

// Buffers hold their clips weakly, so a cached buffer does not keep a clip alive. The sweep runs
// when a voice is destroyed or a clip has to be decoded, not at the moment the clip dies.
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
    EndStream(v);
    // OpenAL rejects a buffer change on a playing source, so it is stopped first. The detach also
    // readies the source for either kind of play, as one source cannot mix a fixed buffer with
    // queued ones.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.clip.reset();
    auto held = _buffers.find(clip.get());
    const bool decoded = held != _buffers.end() && held->second.clip.lock() == clip;
    if (!decoded && _setThreadContext) {
        // A clip not yet held is looked at first: one too long to hold whole is streamed.
        std::string error;
        auto decoder = AudioStream::Open(clip, &error);
        if (!decoder) {
            Log::Error("Audio: cannot play \"" + clip->Name() + "\": " + error);
            return false;
        }
        // The size as 16-bit samples, worked out without decoding the clip: 60 s of stereo at
        // 44100 Hz is 2,646,000 frames, or 10,584,000 bytes. A clip of exactly _streamAbove bytes
        // is still decoded whole.
        const auto bytes = static_cast<size_t>(decoder->Frames()) * decoder->Channels() * sizeof(int16_t);
        if (bytes > _streamAbove) return StartStream(voice, v, clip, std::move(decoder), settings);
    }
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return false;
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    v.clip = clip;
    // Before the play call, so the first samples already have the right pitch and volume.
    Apply(voice, settings);
    alSourcePlay(v.source);
    return Check("cannot start a source");
}

// The volume set here is the voice's own; OpenAL multiplies it by the listener's gain from
// SetMasterVolume. The loop flag of a stream needs the lock because the feeder reads it while it
// refills pieces.
void OpenALDevice::Apply(VoiceId voice, const VoiceSettings& settings) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    MakeCurrent();
    alSourcef(it->second.source, AL_PITCH, ClampPitch(settings.pitch));
    alSourcef(it->second.source, AL_GAIN, ClampVolume(settings.volume));
    if (it->second.stream) {
        // A stream loops by queuing its start after its end; OpenAL's own looping would repeat
        // only the queued pieces.
        std::lock_guard lock(_streamMutex);
        it->second.stream->loop = settings.loop;
        // A finished stream is left alone: Service no longer looks at it, so turning the loop on
        // cannot bring it back.
        if (settings.loop && it->second.stream->ended && !it->second.stream->finished) {
            // Its last piece is queued but not yet played: it goes on from the start.
            if (it->second.stream->decoder->Rewind()) it->second.stream->ended = false;
        }
    } else {
        alSourcei(it->second.source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    }
    Check("cannot set pitch, volume or loop");
}

void OpenALDevice::Pause(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    MakeCurrent();
    if (State(voice) == VoiceState::Playing) {
        if (it->second.stream) {
            std::lock_guard lock(_streamMutex);
            // Raised before the source is paused: should the source run dry in between, Service
            // sees the flag and does not start it again.
            it->second.stream->paused = true;
        }
        alSourcePause(it->second.source);
    }
    Check("cannot pause a source");
}

void OpenALDevice::Resume(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    MakeCurrent();
    if (State(voice) == VoiceState::Paused) {
        if (it->second.stream) {
            std::lock_guard lock(_streamMutex);
            it->second.stream->paused = false;
        }
        alSourcePlay(it->second.source);
    }
    Check("cannot resume a source");
}

// A streamed voice loses its stream here. A decoded clip's buffer stays attached until the next
// Start or DestroyVoice.
void OpenALDevice::Stop(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    MakeCurrent();
    EndStream(it->second);
    alSourceStop(it->second.source);
    Check("cannot stop a source");
}

VoiceState OpenALDevice::State(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return VoiceState::Stopped;
    MakeCurrent();
    // A stream answers from its own flags, because a source that ran dry reads as stopped in
    // OpenAL while the clip still has more to play.
    if (const auto stream = it->second.stream) {
        // Brought up to date first, so a stream that just played its last piece reads as stopped.
        std::lock_guard lock(_streamMutex);
        Service(*stream);
        if (stream->finished) return VoiceState::Stopped;
        return stream->paused ? VoiceState::Paused : VoiceState::Playing;
    }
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

// Counts finished streams too, until their voice is stopped, started again or destroyed.
size_t OpenALDevice::StreamCount() const {
    std::lock_guard lock(_streamMutex);
    return _streams.size();
}

size_t OpenALDevice::DryRuns() const {
    std::lock_guard lock(_streamMutex);
    return _dryRuns;
}

// Fills the buffers and starts the source before the stream joins the list, so the feeder cannot
// touch it half set up. The first stream also starts the feeder, which then runs until the device
// is destroyed.
bool OpenALDevice::StartStream(VoiceId voice, Voice& v, const std::shared_ptr<const AudioClip>& clip,
                               std::unique_ptr<AudioStream> decoder, const VoiceSettings& settings) {
    auto stream = std::make_shared<Stream>();
    stream->source = v.source;
    stream->clipName = clip->Name();
    stream->channels = decoder->Channels();
    stream->sampleRate = decoder->SampleRate();
    stream->format = stream->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    stream->loop = settings.loop;
    stream->decoder = std::move(decoder);
    stream->piece.resize(static_cast<size_t>(kPieceFrames) * stream->channels);
    alGenBuffers(kPieces, stream->buffers);
    if (!Check("cannot make a stream's buffers")) return false;
    // The source may still loop from an earlier decoded clip. Looping pieces would never count as
    // processed, and Service would have nothing to refill.
    alSourcei(v.source, AL_LOOPING, AL_FALSE);
    {
        std::lock_guard lock(_streamMutex);
        for (const unsigned b : stream->buffers)
            if (!Queue(*stream, b)) break;
    }
    v.clip = clip;
    // Set before Apply, which would otherwise take the path of a decoded clip and turn on the
    // source's own looping.
    v.stream = stream;
    Apply(voice, settings);
    alSourcePlay(v.source);
    if (!Check("cannot start a stream")) {
        EndStream(v);
        return false;
    }
    // The stream reads the clip's file from now on: the clip's bytes may go (its length, asked
    // for on every play, is remembered first).
    AudioDecoder::Length(clip);
    clip->ReleaseBytes();
    std::lock_guard lock(_streamMutex);
    _streams.push_back(stream);
    // The new thread waits on the mutex held here, so its first pass begins once this call has
    // returned.
    if (!_feeder.joinable()) _feeder = std::thread([this] { FeedLoop(); });
    return true;
}

// Does nothing for a voice without a stream, so callers need not ask. Taking the lock waits out a
// running feeder pass, and once the stream is off the list no later pass can reach the buffers
// deleted below.
void OpenALDevice::EndStream(Voice& v) {
    if (!v.stream) return;
    // Declared before the lock and so destroyed after it: the decoder is torn down with the mutex
    // already free.
    const auto stream = std::move(v.stream);
    v.stream.reset();
    std::lock_guard lock(_streamMutex);
    std::erase(_streams, stream);
    alSourceStop(stream->source);
    alSourcei(stream->source, AL_BUFFER, 0);  // takes every queued piece off the source
    alDeleteBuffers(kPieces, stream->buffers);
    alGetError();
}

// Decodes the next piece into `buffer` and appends it to the source's queue; the caller holds
// _streamMutex. On false the buffer stays off the queue and the stream is marked ended, though
// pieces queued earlier still play out.
bool OpenALDevice::Queue(Stream& s, unsigned buffer) {
    if (s.ended) return false;
    std::string error;
    const int64_t got = s.decoder->Read(s.piece.data(), kPieceFrames, s.loop, &error);
    if (got < 0) Log::Error("Audio: \"" + s.clipName + "\" stops: " + error);
    // Zero comes up when the clip's length is an exact multiple of the piece size: the last full
    // piece does not mark the end, so the read after it does.
    if (got <= 0) {
        s.ended = true;
        return false;
    }
    if (got < kPieceFrames) s.ended = true;  // the end of a clip that does not loop
    // Only the frames read are sent: 1000 stereo frames are 1000 * 2 * 2 = 4000 bytes.
    alBufferData(buffer, s.format, s.piece.data(), static_cast<ALsizei>(got * s.channels * sizeof(int16_t)),
                 s.sampleRate);
    alSourceQueueBuffers(s.source, 1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio: cannot queue a piece of \"" + s.clipName + "\"");
        s.ended = true;
        return false;
    }
    return true;
}

// Takes played pieces off the source, refills them and decides whether the stream is over; the
// caller holds _streamMutex. Once the decoder has ended, pieces come off without being refilled,
// so the queue shrinks to nothing and the stopped source marks the stream finished.
void OpenALDevice::Service(Stream& s) {
    if (s.finished) return;
    // The state first: a source that stopped before its pieces were counted has played them all.
    ALint state = AL_STOPPED, processed = 0, queued = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(s.source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) break;
        Queue(s, buffer);
    }
    // Counted after the refill, so a stopped source with pieces queued has run dry, while one with
    // none is at its end.
    alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED || state == AL_INITIAL) {
        if (queued > 0 && !s.paused) {
            alSourcePlay(s.source);  // it ran dry before the feeder came round: go on
            ++_dryRuns;
        } else if (queued == 0) {
            s.finished = true;
        }
    }
    alGetError();
}

// Runs on the feeder thread. The lock is held for a whole pass, decoding included, and let go only
// during the wait, so calls on a streamed voice may have to wait for a pass.
void OpenALDevice::FeedLoop() {
    reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(_setThreadContext)(Ctx(_context));
    std::unique_lock lock(_streamMutex);
    while (!_quit) {
        for (const auto& s : _streams) Service(*s);
        // A piece lasts about 0.37 s; coming round every 50 ms keeps three or four queued.
        _wake.wait_for(lock, std::chrono::milliseconds(50));
    }
    // Lets go of the context before the thread ends, so the destructor does not destroy one still
    // current here.
    reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(_setThreadContext)(nullptr);
}

}  // namespace Engine
