/*
 * Turns WAV and OGG clips into 16-bit samples through libsndfile, either whole (Decode) or a piece
 * at a time (AudioStream). Both paths open a Reader, over a string in memory or over a file, and
 * pass it through Usable before they trust its header. Clips with more than two channels come out
 * as mono on both paths. Calls that take an AudioClip read its file again when its bytes were
 * released. Lengths are cached per clip behind a mutex, so repeated questions do not open the clip
 * again.
 */
#include "engine/audio/AudioDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Files.h"

namespace Engine {
namespace {

// libsndfile reads through these callbacks, so the clip never has to exist as a file.
struct MemoryFile {
    const std::string* bytes;
    sf_count_t position = 0;
};

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); }

// The position is clamped to the data, so it can never leave the string. With 100 bytes, SEEK_END
// with -10 gives 90, and SEEK_CUR with +50 from there gives 100. A whence other than SEEK_CUR or
// SEEK_END counts from the start.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f->bytes->size());
    sf_count_t base = whence == SEEK_CUR ? f->position : whence == SEEK_END ? size : 0;
    f->position = std::clamp<sf_count_t>(base + offset, 0, size);
    return f->position;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f->bytes->size());
    // Only what is left is copied: at position 90 of 100, a request for 40 bytes gives 10, and the
    // next one gives 0, which tells libsndfile that the data has ended.
    const sf_count_t n = std::clamp<sf_count_t>(size - f->position, 0, count);
    if (n > 0) std::memcpy(ptr, f->bytes->data() + f->position, static_cast<size_t>(n));
    f->position += n;
    return n;
}

// Fills the write slot of the callback table; the reader is opened with SFM_READ, so there is
// nothing to write to.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// An open libsndfile reader over bytes; closes itself.
class Reader {
public:
    // Keeps only the address of `bytes`, so the string must outlive the reader and stay unchanged
    // while it is in use.
    explicit Reader(const std::string& bytes) : _file{&bytes} {
        _io = {MemLength, MemSeek, MemRead, MemWrite, MemTell};
        // libsndfile expects the format field to be zero when a file is opened for reading; it
        // fills in the rest itself.
        std::memset(&_info, 0, sizeof _info);
        _handle = sf_open_virtual(&_io, SFM_READ, &_info, &_file);
    }
    // Reads the file itself, a piece at a time.
    explicit Reader(const std::filesystem::path& file) : _file{nullptr} {
        std::memset(&_info, 0, sizeof _info);
        _handle = sf_open(file.c_str(), SFM_READ, &_info);
    }
    ~Reader() {
        if (_handle) sf_close(_handle);
    }
    // A copy would close the same handle twice, and libsndfile would still hold the address of the
    // first object's _file.
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    SNDFILE* Handle() const { return _handle; }
    const SF_INFO& Info() const { return _info; }
    // Also works after a failed open: given a null handle, sf_strerror describes the last open
    // that failed.
    std::string Error() const { return sf_strerror(_handle); }

private:
    MemoryFile _file;
    SF_VIRTUAL_IO _io{};
    SF_INFO _info{};
    SNDFILE* _handle = nullptr;
};

// Must pass before the header is used. It guarantees a channel count and sample rate above zero,
// which the divisions by the channel count below rely on.
bool Usable(const Reader& r, std::string* error) {
    if (!r.Handle()) {
        if (error) *error = "not a readable WAV or OGG clip: " + r.Error();
        return false;
    }
    if (r.Info().channels <= 0 || r.Info().samplerate <= 0) {
        if (error) *error = "the clip has no channels or no sample rate";
        return false;
    }
    return true;
}

}  // namespace

bool AudioDecoder::ReadInfo(const std::string& bytes, AudioClipInfo& out, std::string* error) {
    Reader r(bytes);
    if (!Usable(r, error)) return false;
    out.channels = r.Info().channels;
    out.sampleRate = r.Info().samplerate;
    out.frames = r.Info().frames;
    return true;
}

std::shared_ptr<const PcmData> AudioDecoder::Decode(const std::string& bytes, std::string* error) {
    Reader r(bytes);
    if (!Usable(r, error)) return nullptr;
    const int channels = r.Info().channels;
    std::vector<int16_t> raw(static_cast<size_t>(std::max<sf_count_t>(r.Info().frames, 0)) * channels);
    // A clip with no frames skips the read and yields a PcmData without samples, not null, so
    // callers can tell an empty clip from an unreadable one.
    const sf_count_t got = raw.empty() ? 0 : sf_readf_short(r.Handle(), raw.data(), r.Info().frames);
    if (got < 0) {
        if (error) *error = "cannot decode the clip: " + r.Error();
        return nullptr;
    }
    // The header may promise more frames than the decoder delivers; the unread tail is cut off
    // here so that it does not play as silence.
    raw.resize(static_cast<size_t>(got) * channels);

    auto pcm = std::make_shared<PcmData>();
    pcm->sampleRate = r.Info().samplerate;
    if (channels <= 2) {
        pcm->channels = channels;
        pcm->samples = std::move(raw);
    } else {
        // Surround clips have no place in a 2D game; mixing them to mono keeps every channel audible.
        pcm->channels = 1;
        pcm->samples.resize(static_cast<size_t>(got));
        for (sf_count_t f = 0; f < got; ++f) {
            // Summed as int, since several 16-bit samples can exceed the 16-bit range; the average
            // fits again. Three channels of 30000, 30000 and 0 add up to 60000 and give 20000.
            int sum = 0;
            for (int c = 0; c < channels; ++c) sum += raw[static_cast<size_t>(f * channels + c)];
            pcm->samples[static_cast<size_t>(f)] = static_cast<int16_t>(sum / channels);
        }
    }
    return pcm;
}

namespace {
// The clip's bytes, read again from its file when they were released.
const std::string* ClipBytes(const AudioClip& clip, std::string& reread, std::string* error) {
    // The result points either into the clip or at `reread`, so the caller must keep both alive
    // while using it.
    if (!clip.BytesReleased()) return &clip.Bytes();
    std::string why;
    auto text = Files::ReadAll(clip.Source(), &why);
    if (!text) {
        if (error) *error = "cannot read " + clip.Source().string() + " again: " + why;
        return nullptr;
    }
    reread = std::move(*text);
    return &reread;
}
}  // namespace

bool AudioDecoder::ReadInfo(const AudioClip& clip, AudioClipInfo& out, std::string* error) {
    std::string reread;
    const std::string* bytes = ClipBytes(clip, reread, error);
    return bytes && ReadInfo(*bytes, out, error);
}

std::shared_ptr<const PcmData> AudioDecoder::Decode(const AudioClip& clip, std::string* error) {
    std::string reread;
    const std::string* bytes = ClipBytes(clip, reread, error);
    return bytes ? Decode(*bytes, error) : nullptr;
}

// Gives 0 for an unreadable clip as well as for an empty one; FindLength tells the two apart.
double AudioDecoder::Length(const std::shared_ptr<const AudioClip>& clip) { return FindLength(clip).value_or(0.0); }

std::optional<double> AudioDecoder::FindLength(const std::shared_ptr<const AudioClip>& clip, std::string* error) {
    if (!clip) return 0.0;
    struct Entry {
        std::weak_ptr<const AudioClip> clip;
        std::optional<double> length;
        std::string error;  // why it could not be read
    };
    static std::mutex mutex;
    static std::map<const AudioClip*, Entry> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(clip.get());
    // The raw address alone does not identify a clip, because a new one may be allocated where an
    // old one was freed. The weak pointer settles that without keeping the clip alive.
    if (it == cache.end() || it->second.clip.lock() != clip) {
        // Forget clips that were released, so a new clip at the same address is read afresh.
        std::erase_if(cache, [](const auto& e) { return e.second.clip.expired(); });
        Entry entry{clip, std::nullopt, {}};
        AudioClipInfo info;
        // A failure is cached too, with its message, so a broken clip is read once and later calls
        // repeat the same error.
        if (ReadInfo(*clip, info, &entry.error)) entry.length = info.Length();
        it = cache.insert_or_assign(clip.get(), std::move(entry)).first;
    }
    if (!it->second.length && error) *error = it->second.error;
    return it->second.length;
}

// A piece at a time.

struct AudioStream::Reader : Engine::Reader {
    using Engine::Reader::Reader;
};

std::unique_ptr<AudioStream> AudioStream::Open(const std::shared_ptr<const AudioClip>& clip, std::string* error) {
    if (!clip) {
        if (error) *error = "no clip";
        return nullptr;
    }
    std::unique_ptr<AudioStream> s(new AudioStream());
    s->_clip = clip;
    std::error_code ec;
    // The file when there is one (the bytes may then go, or be gone already); else the bytes,
    // which a clip without a file keeps.
    if (!clip->Source().empty() && std::filesystem::is_regular_file(clip->Source(), ec))
        s->_reader = std::make_unique<Reader>(clip->Source());
    else if (!clip->BytesReleased())
        s->_reader = std::make_unique<Reader>(clip->Bytes());
    else {
        if (error) *error = "cannot read " + clip->Source().string() + " again: the file is gone";
        return nullptr;
    }
    if (!Usable(*s->_reader, error)) return nullptr;
    const SF_INFO& info = s->_reader->Info();
    s->_sourceChannels = info.channels;
    // The channel count of the output: 1 and 2 stay as they are, while 6 becomes 1 because Read
    // mixes it down.
    s->_channels = info.channels <= 2 ? info.channels : 1;
    s->_sampleRate = info.samplerate;
    s->_frames = std::max<sf_count_t>(info.frames, 0);
    return s;
}

// Defined here, where Reader is a complete type, which destroying _reader requires.
AudioStream::~AudioStream() = default;

bool AudioStream::Rewind(std::string* error) {
    // sf_seek returns the new frame position, or -1 on failure, so 0 means the start was reached.
    if (sf_seek(_reader->Handle(), 0, SEEK_SET) == 0) return true;
    if (error) *error = "cannot go back to the clip's start: " + _reader->Error();
    return false;
}

// Counts in frames, so `out` needs room for frames * _channels samples. For a clip of 100 frames
// and a request of 250, looping reads 100, 100 and 50 with two rewinds and returns 250; without
// looping it returns 100. Reading continues from where the previous call stopped. An error returns
// -1, even if some frames were already written.
int64_t AudioStream::Read(int16_t* out, int64_t frames, bool loop, std::string* error) {
    int64_t written = 0;
    bool rewound = false;  // a clip that gives nothing after a rewind is empty: stop, do not spin
    while (written < frames) {
        const int64_t want = frames - written;
        sf_count_t got = 0;
        if (_sourceChannels <= 2) {
            got = sf_readf_short(_reader->Handle(), out + written * _channels, want);
        } else {
            _mix.resize(static_cast<size_t>(want) * _sourceChannels);
            got = sf_readf_short(_reader->Handle(), _mix.data(), want);
            for (sf_count_t f = 0; f < got; ++f) {
                int sum = 0;
                for (int c = 0; c < _sourceChannels; ++c) sum += _mix[static_cast<size_t>(f * _sourceChannels + c)];
                out[written + f] = static_cast<int16_t>(sum / _sourceChannels);
            }
        }
        if (got < 0 || sf_error(_reader->Handle()) != SF_ERR_NO_ERROR) {
            if (error) *error = "cannot decode the clip: " + _reader->Error();
            return -1;
        }
        written += got;
        if (got > 0) rewound = false;
        // A clip that ends exactly where the request does is not rewound yet; the next call reads
        // 0 frames first and rewinds then.
        if (written < frames && got < want) {  // the end of the clip
            if (!loop || rewound) break;
            if (!Rewind(error)) return -1;
            rewound = true;
        }
    }
    return written;
}

}  // namespace Engine
