#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Engine {

// A sound clip, WAV or OGG. The loader checks the container and keeps the encoded bytes in
// memory; the audio device decodes the samples.
class AudioClip final : public Asset {
public:
    enum class Format { Wav, Ogg };

    // Nothing, with an error, when the bytes are not the container the extension promises.
    static std::shared_ptr<AudioClip> FromBytes(std::string bytes, Format format, std::filesystem::path source,
                                                std::string name, std::string label, std::string file,
                                                std::vector<AssetError>& errors);

    Format GetFormat() const { return _format; }
    // The file's bytes; empty once released (then read from Source again).
    const std::string& Bytes() const { return _bytes; }
    // Where it was read from (absolute), for decoders that stream from disk.
    const std::filesystem::path& Source() const { return _source; }

    // Lets the bytes go once a sound device holds the decoded sound, so the clip is not in memory
    // twice; a later decode reads the file at Source again. Kept when there is no such file.
    // Main thread only (where clips are played), like every read of the bytes after loading.
    void ReleaseBytes() const;
    bool BytesReleased() const { return _released; }

private:
    using Asset::Asset;
    Format _format = Format::Wav;
    mutable std::string _bytes;
    mutable bool _released = false;
    std::filesystem::path _source;
};

}  // namespace Engine
