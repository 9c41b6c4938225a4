#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Tools {

// One PNG that shows every sprite of some atlases on a checkerboard with its name, size and
// 9-slice borders, for judging the art by eye.
class ContactSheet {
public:
    // Reads each "<name>.atlas.json" and the page it names. False, with `error` naming the
    // file, when an atlas cannot be read.
    static bool Render(const std::vector<std::filesystem::path>& atlases, const std::filesystem::path& out,
                       std::string& error);
};

}  // namespace Tools
