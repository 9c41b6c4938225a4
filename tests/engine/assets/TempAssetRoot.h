#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/assets/ImageData.h"
#include "engine/assets/PagePixels.h"

namespace TestSupport {

// A scratch asset root under the system's temporary folder, removed with the object.
class TempAssetRoot {
public:
    TempAssetRoot() {
        static std::atomic<int> counter{0};
        _path = std::filesystem::temp_directory_path() /
                ("plumory-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempAssetRoot() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempAssetRoot(const TempAssetRoot&) = delete;
    TempAssetRoot& operator=(const TempAssetRoot&) = delete;

    const std::filesystem::path& Path() const { return _path; }

    void Write(const std::string& relative, const std::string& content) const {
        const auto file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    void Folder(const std::string& relative) const { std::filesystem::create_directories(_path / relative); }
    // A w x h PNG filled with one colour.
    void Png(const std::string& relative, int w, int h) const {
        Engine::ImageData image;
        image.width = w;
        image.height = h;
        image.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
        std::filesystem::create_directories((_path / relative).parent_path());
        Engine::ImageData::SavePng(image, (_path / relative).string());
    }
    // A w x h page in the art build's RGBA format; pixel i holds the bytes i, i + 1, i + 2, 255.
    static std::string PageBytes(int w, int h) {
        std::string rgba(static_cast<size_t>(w) * h * 4, '\0');
        for (size_t i = 0; i < rgba.size() / 4; ++i) {
            for (size_t c = 0; c < 3; ++c) rgba[i * 4 + c] = static_cast<char>((i + c) & 0xFF);
            rgba[i * 4 + 3] = static_cast<char>(255);
        }
        return Engine::PagePixels::Encode(w, h, reinterpret_cast<const uint8_t*>(rgba.data()), 3);
    }
    void Page(const std::string& relative, int w, int h) const { Write(relative, PageBytes(w, h)); }
    // The smallest valid WAV header with no samples.
    static std::string Wav() {
        std::string s = "RIFF";
        s += std::string("\x24\0\0\0", 4);
        s += "WAVEfmt ";
        s += std::string("\x10\0\0\0\1\0\1\0\x44\xAC\0\0\x88\x58\1\0\2\0\x10\0", 20);
        s += "data";
        s += std::string("\0\0\0\0", 4);
        return s;
    }
    // A one-node template named `name`.
    static std::string Template(const std::string& name) {
        return R"({"format": 1, "root": {"name": ")" + name + R"("}})";
    }

private:
    std::filesystem::path _path;
};

}  // namespace TestSupport
