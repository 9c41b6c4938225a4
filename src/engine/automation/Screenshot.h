#pragma once

#include <filesystem>
#include <string>

namespace Engine {

class Renderer;

// Writes the frame the renderer drew last as a PNG file, replacing the file in one step so that
// a reader never sees half a picture. False, with the reason in `error`, when the renderer has
// no pixels (the null renderer) or the file cannot be written.
bool WriteScreenshot(Renderer& renderer, const std::filesystem::path& file, std::string* error);

}  // namespace Engine
