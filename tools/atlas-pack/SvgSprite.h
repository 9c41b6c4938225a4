#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Tools {

// One sprite drawn from one SVG file. The file's stem is the sprite name; its width and height
// (in pixels) are the sprite's size. Two optional attributes on the root <svg> element carry
// what the atlas needs beyond the picture:
//   data-pivot="x y"            fractions of the picture, (0, 0) bottom-left; default 0.5 0.5
//   data-border="l b r t"       9-slice borders in pixels: left, bottom, right, top
struct SvgSprite {
    std::string name;
    int width = 0;
    int height = 0;
    // Cairo ARGB32 pixels (premultiplied), row after row, `width` per row.
    std::vector<uint32_t> pixels;
    std::array<double, 2> pivot{0.5, 0.5};
    std::optional<std::array<int, 4>> border;

    // Nothing when the file cannot be read or drawn; `error` then starts with the file's path.
    static std::optional<SvgSprite> Rasterize(const std::filesystem::path& file, std::string& error);
};

}  // namespace Tools
