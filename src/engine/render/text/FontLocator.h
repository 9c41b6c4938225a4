#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// A font file and the face inside it (collections such as .ttc hold several).
struct FontFile {
    std::string path;
    int faceIndex = 0;
    std::string family;
    // Whether the face draws Chinese characters.
    bool hasChinese = false;
};

// Finds installed fonts through fontconfig.
class FontLocator {
public:
    // The installed face that best matches `family`, preferring faces that cover Chinese. Nothing
    // when fontconfig knows no font at all. The answer's family may differ from the one asked for
    // (fontconfig substitutes); callers log that.
    static std::optional<FontFile> Find(std::string_view family);
};

}  // namespace Engine
