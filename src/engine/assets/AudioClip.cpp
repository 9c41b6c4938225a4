/*
 * Checks that a clip's bytes start with the right container header, then keeps them until
 * ReleaseBytes lets them go.
 */
#include "engine/assets/AudioClip.h"

namespace Engine {

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string bytes, Format format, std::filesystem::path source,
                                                std::string name, std::string label, std::string file,
                                                std::vector<AssetError>& errors) {
    // The size test comes first because compare throws when its start lies past the end. In a WAV,
    // bytes 4 to 7 hold a size and are not checked.
    const bool ok = format == Format::Wav
                        ? bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0
                        : bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0;
    if (!ok) {
        errors.push_back(AssetError{file, "", format == Format::Wav ? "not a WAV file (no RIFF/WAVE header)"
                                                                    : "not an OGG file (no OggS header)"});
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip(AssetKind::AudioClip, std::move(name), std::move(label), std::move(file)));
    clip->_format = format;
    clip->_bytes = std::move(bytes);
    clip->_source = std::move(source);
    return clip;
}

void AudioClip::ReleaseBytes() const {
    if (_released || _source.empty()) return;
    std::error_code ec;
    // Without the file these bytes are the sole copy, so they stay.
    if (!std::filesystem::is_regular_file(_source, ec)) return;
    // Swapping with an empty string frees the buffer; clear() could keep its capacity.
    std::string().swap(_bytes);
    _released = true;
}

}  // namespace Engine
