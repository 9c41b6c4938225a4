#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Decoded pixels, 8-bit RGBA, rows top to bottom. Kept in memory until the renderer uploads them.
//
// An atlas page in the art build's RGBA form may instead stay compressed (`packed`, the file's
// bytes, a tenth of the pixels or less) until it is first drawn: its size is known, `rgba` is
// empty until Unpack. A popup's page then costs memory only once the popup has been opened.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // The compressed page while it is not unpacked yet; empty otherwise.
    std::string packed;
    // The file the page came from, for the error of a page found damaged when unpacked.
    std::string source;

    bool IsPacked() const { return !packed.empty(); }
    // Why the page could not be unpacked; empty when it was not tried or it worked.
    const std::string& UnpackError() const { return _unpackError; }
    // Decompresses a packed page into `rgba` and lets the compressed bytes go. True at once when
    // there is nothing to unpack. False, with the reason (also kept in UnpackError), when the
    // bytes turn out damaged: the picture then has no pixels, for good. Changes the picture
    // behind a const handle, so only the thread that draws it may call it (the main thread),
    // once the loader has handed the picture over.
    bool Unpack(std::string* error = nullptr) const;

    // Decodes a PNG or JPEG in memory; other formats are refused. Nothing when the bytes are not
    // such a picture (then `error` says why).
    // Safe to call from any thread.
    static std::shared_ptr<const ImageData> Decode(std::string_view bytes, std::string* error = nullptr);
    // An atlas page: the art build's RGBA page (PagePixels), decompressed straight into the
    // pixels without any lock, or else a PNG or JPEG as Decode reads it.
    static std::shared_ptr<const ImageData> DecodePage(std::string_view bytes, std::string* error = nullptr);
    // An atlas page kept packed: the art build's RGBA page is only checked (its size and that one
    // frame of that many pixels fills the file; see PagePixels::Check) and keeps `bytes` as they
    // are until Unpack; a PNG or JPEG is decoded at once as Decode does.
    static std::shared_ptr<const ImageData> ReadPage(std::string bytes, std::string source, std::string* error = nullptr);
    // Encodes as PNG (tests and tools that make pictures).
    static bool SavePng(const ImageData& image, const std::string& path, std::string* error = nullptr);

private:
    std::string _unpackError;
};

}  // namespace Engine
