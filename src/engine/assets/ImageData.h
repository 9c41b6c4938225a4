#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Decoded pixels, 8-bit RGBA, rows top to bottom. Kept in memory until the renderer uploads them.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // Decodes a PNG or JPEG in memory; other formats are refused. Nothing when the bytes are not
    // such a picture (then `error` says why).
    // Safe to call from any thread.
    static std::shared_ptr<const ImageData> Decode(std::string_view bytes, std::string* error = nullptr);
    // An atlas page: the art build's RGBA page (PagePixels), decompressed straight into the
    // pixels without any lock, or else a PNG or JPEG as Decode reads it.
    static std::shared_ptr<const ImageData> DecodePage(std::string_view bytes, std::string* error = nullptr);
    // Encodes as PNG (tests and tools that make pictures).
    static bool SavePng(const ImageData& image, const std::string& path, std::string* error = nullptr);
};

}  // namespace Engine
