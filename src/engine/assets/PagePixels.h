#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The atlas page format the art build writes: the page's 8-bit RGBA rows, top to bottom,
// compressed with zstd, so that loading a page is one decompression straight into its pixel
// buffer (a few milliseconds where decoding a PNG of the same page takes twenty).
//
// A file is a valid zstd stream ("zstd -d" gives the raw rows):
//   a skippable frame (magic 0x184D2A50, 12 bytes of content: "RGBA", width, height as
//   little-endian 32-bit numbers), then one zstd frame of width × height × 4 bytes with its
//   content size and checksum.
class PagePixels {
public:
    static constexpr std::string_view kExtension = ".rgba.zst";
    // Pages are at most this many pixels on a side (GL textures of that size work everywhere).
    static constexpr int kMaxSide = 4096;

    // Whether the bytes start like such a page (the header only; Decode checks the rest).
    static bool Recognize(std::string_view bytes);
    // The page's bytes; `rgba` holds width × height × 4 bytes. Empty when the size is out of range.
    static std::string Encode(int width, int height, const uint8_t* rgba, int level = 12);
    // Reads the header and the frame's outline without decompressing anything: the size, and
    // whether one frame of exactly that many pixels fills the rest. False, with `error`, on a
    // wrong header, a size out of range, a frame cut short or of the wrong length, bytes after
    // the frame. Damage inside the frame shows only when it is decompressed (Decode).
    static bool Check(std::string_view bytes, int& width, int& height, std::string* error = nullptr);
    // Decompresses into `rgba` (resized to the page). False, with `error`, when the bytes are not
    // a whole, undamaged page: what Check finds, and a failed checksum.
    static bool Decode(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba,
                       std::string* error = nullptr);
};

}  // namespace Engine
