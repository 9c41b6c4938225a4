/*
 * Tone hands libsndfile five callbacks that treat a Sink, a byte string with a cursor, as a file,
 * writes a 440 Hz sine through them and returns the finished bytes. Clip wraps those bytes in an
 * AudioClip under a made-up path.
 */
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"

// Writes sine-tone clips into memory through libsndfile, so tests need no sound files on disk.
namespace ClipMaker {

struct Sink {
    std::string bytes;
    sf_count_t position = 0;
};

inline sf_count_t Len(void* u) { return static_cast<sf_count_t>(static_cast<Sink*>(u)->bytes.size()); }
// A target before the start is clamped to 0, but one past the end is kept; Write then fills the
// gap with zeros.
inline sf_count_t Seek(sf_count_t off, int whence, void* u) {
    auto* s = static_cast<Sink*>(u);
    const sf_count_t base = whence == SEEK_CUR ? s->position : whence == SEEK_END ? Len(u) : 0;
    s->position = base + off < 0 ? 0 : base + off;
    return s->position;
}
inline sf_count_t Read(void* p, sf_count_t n, void* u) {
    auto* s = static_cast<Sink*>(u);
    const sf_count_t avail = Len(u) - s->position;
    const sf_count_t k = n < avail ? n : (avail > 0 ? avail : 0);
    if (k > 0) std::memcpy(p, s->bytes.data() + s->position, static_cast<size_t>(k));
    s->position += k;
    return k;
}
// Overwrites in place and grows the string only when the write ends past it, so libsndfile can go
// back and update a header without losing the samples behind it.
inline sf_count_t Write(const void* p, sf_count_t n, void* u) {
    auto* s = static_cast<Sink*>(u);
    const auto end = static_cast<size_t>(s->position + n);
    if (s->bytes.size() < end) s->bytes.resize(end);
    std::memcpy(s->bytes.data() + s->position, p, static_cast<size_t>(n));
    s->position += n;
    return n;
}
inline sf_count_t Tell(void* u) { return static_cast<Sink*>(u)->position; }

// A tone of `seconds` at `rate`; `ogg` writes Vorbis in OGG, otherwise 16-bit PCM WAV.
inline std::string Tone(double seconds, bool ogg = false, int channels = 1, int rate = 22050) {
    Sink sink;
    SF_VIRTUAL_IO io{Len, Seek, Read, Write, Tell};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (!f) return {};
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> data(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[i * channels + c] = 0.5f * static_cast<float>(std::sin(2 * 3.14159265 * 440.0 * i / rate));
    sf_writef_float(f, data.data(), static_cast<sf_count_t>(frames));
    // Closing completes the header and flushes the encoder, so the bytes are taken only
    // afterwards.
    sf_close(f);
    return sink.bytes;
}

// Loading errors are dropped here; a caller has only the returned pointer to go by. The name is
// what device records are looked up by.
inline std::shared_ptr<const Engine::AudioClip> Clip(const std::string& name, double seconds, bool ogg = false) {
    std::vector<Engine::AssetError> errors;
    return Engine::AudioClip::FromBytes(Tone(seconds, ogg), ogg ? Engine::AudioClip::Format::Ogg : Engine::AudioClip::Format::Wav,
                                        "/nowhere/" + name, name, "sounds", "sounds/" + name + (ogg ? ".ogg" : ".wav"),
                                        errors);
}

}  // namespace ClipMaker
