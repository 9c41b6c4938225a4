/*
 * Writes and reads atlas pages made of a 20-byte header and one zstd frame of raw RGBA bytes. The
 * reading side works in layers: Recognize looks at the header, Check adds the size limits and the
 * frame's outline, and Decode runs Check before it allocates and decompresses. Width and height
 * are written only on success. Calls share no state, so they can run on several threads at once.
 */
#include "engine/assets/PagePixels.h"

#include <zstd.h>

namespace Engine {
namespace {

constexpr uint32_t kSkippableMagic = 0x184D2A50;
constexpr size_t kHeaderSize = 8 + 12;  // skippable frame header, then "RGBA", width, height

// Puts the number together byte by byte, so neither the machine's byte order nor the alignment
// matters: 0C 00 00 00 gives 12. The caller makes sure that four bytes exist at `at`. Reading
// through unsigned char keeps bytes from 0x80 up from being sign-extended.
uint32_t ReadU32(std::string_view bytes, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void AppendU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

// The length test comes first and keeps the reads after it inside the bytes.
bool PagePixels::Recognize(std::string_view bytes) {
    return bytes.size() >= kHeaderSize && ReadU32(bytes, 0) == kSkippableMagic && ReadU32(bytes, 4) == 12 &&
           bytes.compare(8, 4, "RGBA") == 0;
}

std::string PagePixels::Encode(int width, int height, const uint8_t* rgba, int level) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !rgba) return {};
    const size_t raw = static_cast<size_t>(width) * height * 4;
    std::string out;
    AppendU32(out, kSkippableMagic);
    AppendU32(out, 12);
    out += "RGBA";
    AppendU32(out, static_cast<uint32_t>(width));
    AppendU32(out, static_cast<uint32_t>(height));
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    if (!cctx) return {};
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, level);
    // The checksum lets Decode notice damage inside the frame; the content size lets Check compare
    // the pixel count without decompressing.
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_contentSizeFlag, 1);
    const size_t header = out.size();
    // Room for the worst case, as incompressible pixels can come out larger than they went in. The
    // string is cut to the written length afterwards.
    out.resize(header + ZSTD_compressBound(raw));
    const size_t written = ZSTD_compress2(cctx, out.data() + header, out.size() - header, rgba, raw);
    ZSTD_freeCCtx(cctx);
    if (ZSTD_isError(written)) return {};
    out.resize(header + written);
    return out;
}

bool PagePixels::Check(std::string_view bytes, int& width, int& height, std::string* error) {
    if (!Recognize(bytes)) return Fail(error, "not an RGBA page (no page header)");
    // Kept unsigned so that a huge value fails the range test instead of turning negative.
    const uint32_t w = ReadU32(bytes, 12), h = ReadU32(bytes, 16);
    if (w == 0 || h == 0 || w > static_cast<uint32_t>(kMaxSide) || h > static_cast<uint32_t>(kMaxSide))
        return Fail(error, "the page header gives a size of " + std::to_string(w) + "x" + std::to_string(h) +
                               " pixels (1 to " + std::to_string(kMaxSide) + " a side)");
    const size_t raw = static_cast<size_t>(w) * h * 4;
    const std::string_view frame = bytes.substr(kHeaderSize);
    // Finds where the first frame ends by its block headers; a frame cut short is an error here.
    // If 100 bytes remain and the frame takes 90, the next test reports 10 bytes following.
    const size_t frameSize = ZSTD_findFrameCompressedSize(frame.data(), frame.size());
    if (ZSTD_isError(frameSize)) return Fail(error, std::string("damaged pixel data: ") + ZSTD_getErrorName(frameSize));
    if (frameSize != frame.size())
        return Fail(error, std::to_string(frame.size() - frameSize) + " bytes follow the pixel data");
    const unsigned long long content = ZSTD_getFrameContentSize(frame.data(), frame.size());
    // zstd answers "unknown" and "error" with values at the very top of the 64-bit range, so this
    // one comparison refuses those as well.
    if (content != raw)
        return Fail(error, "the pixel data does not hold " + std::to_string(w) + "x" + std::to_string(h) + " RGBA pixels");
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool PagePixels::Decode(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string* error) {
    int w = 0, h = 0;
    if (!Check(bytes, w, h, error)) return false;
    const size_t raw = static_cast<size_t>(w) * h * 4;
    const std::string_view frame = bytes.substr(kHeaderSize);
    // Check has limited `raw` to 4096 × 4096 × 4 bytes, 64 MiB, so a damaged header cannot ask for
    // more than that.
    rgba.resize(raw);
    const size_t got = ZSTD_decompress(rgba.data(), raw, frame.data(), frame.size());
    if (ZSTD_isError(got) || got != raw) {
        // Leaves the caller an empty buffer with its memory released, not a partly written page.
        std::vector<uint8_t>().swap(rgba);
        return Fail(error, std::string("damaged pixel data: ") +
                               (ZSTD_isError(got) ? ZSTD_getErrorName(got) : "too few pixels"));
    }
    width = w;
    height = h;
    return true;
}

}  // namespace Engine
