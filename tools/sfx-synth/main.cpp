// sfx-synth: renders a sound recipe (JSON) to a 16-bit mono WAV clip.
//
//   sfx-synth RECIPE.json OUT.wav
//
// Exits 1 with a message naming the recipe (and the JSON path) at fault; 2 on a wrong command line.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Recipe.h"
#include "Synth.h"
#include "ToolFiles.h"

namespace {

// libsndfile writes into memory, so the clip reaches the disk in one atomic write.
struct MemoryFile {
    // Only ever grows; pos may lie beyond its end after a Seek.
    std::string bytes;
    sf_count_t pos = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }
// A negative target stops at 0, while one past the end is allowed: a later Write fills the gap
// with zeros.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : static_cast<sf_count_t>(f->bytes.size());
    f->pos = std::max<sf_count_t>(0, base + offset);
    return f->pos;
}
// Returns fewer bytes than asked for near the end: with 10 stored and pos at 8, a request for 4
// gives 2.
sf_count_t Read(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t available = std::max<sf_count_t>(0, static_cast<sf_count_t>(f->bytes.size()) - f->pos);
    const sf_count_t n = std::min(count, available);
    std::memcpy(ptr, f->bytes.data() + f->pos, static_cast<size_t>(n));
    f->pos += n;
    return n;
}
// Overwrites in place and grows the buffer only when the range runs past its end, so libsndfile
// can go back and rewrite the header without losing the samples.
sf_count_t Write(const void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const size_t end = static_cast<size_t>(f->pos + count);
    if (f->bytes.size() < end) f->bytes.resize(end, '\0');
    std::memcpy(f->bytes.data() + f->pos, ptr, static_cast<size_t>(count));
    f->pos += count;
    return count;
}
sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// Expects error to be empty on entry, since its emptiness is the success test after closing. On
// failure out is left as it was.
bool EncodeWav(const std::vector<float>& samples, int rate, std::string& out, std::string& error) {
    // The callbacks must stand in the order of the struct's members. The MemoryFile has to outlive
    // sf, whose callbacks use it until the close.
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    MemoryFile file;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sf) {
        error = sf_strerror(nullptr);
        return false;
    }
    // Our own rounding, so the bytes never depend on the library's conversion or dithering.
    std::vector<short> pcm(samples.size());
    // Scaling by 32767 keeps both ends within a short: 1 becomes 32767, -1 becomes -32767 and 0.5
    // becomes 16384.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    const sf_count_t written = sf_write_short(sf, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // The message has to be fetched while sf is still open.
    if (written != static_cast<sf_count_t>(pcm.size())) error = sf_strerror(sf);
    // Closing completes the WAV header through the callbacks, so the bytes are taken only
    // afterwards.
    sf_close(sf);
    if (!error.empty()) return false;
    out = std::move(file.bytes);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sfx-synth RECIPE.json OUT.wav\n";
        return 2;
    }
    const std::string recipeFile = argv[1], outFile = argv[2];
    std::string text, error;
    if (!Tools::ReadInput(recipeFile, text, error)) {
        std::cerr << "sfx-synth: " << recipeFile << ": cannot read: " << error << "\n";
        return 1;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::cerr << "sfx-synth: " << recipeFile << ": invalid JSON: " << e.what() << "\n";
        return 1;
    }
    auto recipe = Tools::Recipe::Parse(doc, error);
    if (!recipe) {
        std::cerr << "sfx-synth: " << recipeFile << ": " << error << "\n";
        return 1;
    }
    const std::vector<float> samples = Tools::Synth::Render(*recipe);
    std::string wav;
    // The || stops at a failed encoding, so WriteOutput is never called with an incomplete clip.
    if (!EncodeWav(samples, recipe->sampleRate, wav, error) || !Tools::WriteOutput(outFile, wav, error)) {
        std::cerr << "sfx-synth: " << outFile << ": cannot write: " << error << "\n";
        return 1;
    }
    return 0;
}
