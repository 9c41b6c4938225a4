/*
 * Takes the renderer's pixels, encodes them as PNG into a scratch file beside the target, reads
 * those bytes back and passes them to Files::WriteAtomic, which renames the finished picture into
 * place. The scratch file is removed whether or not that worked.
 */
#include "engine/automation/Screenshot.h"

#include <system_error>
#include <unistd.h>

#include "engine/assets/ImageData.h"
#include "engine/core/Files.h"
#include "engine/render/Renderer.h"

namespace Engine {

bool WriteScreenshot(Renderer& renderer, const std::filesystem::path& file, std::string* error) {
    ImageData frame;
    if (!renderer.ReadPixels(frame)) {
        if (error) *error = std::string("the ") + renderer.Name() + " renderer has no pixels";
        return false;
    }
    const std::filesystem::path folder = file.parent_path();
    std::error_code ec;
    // A bare file name has an empty parent path and means the current folder, so it skips this
    // check.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        if (error) *error = "there is no folder '" + folder.string() + "'";
        return false;
    }
    // The encoder writes to a path; encode beside the target, then replace the target at once.
    std::filesystem::path encoded = file;
    // The process id keeps two processes with one target apart: for process 4242, a.png is encoded
    // as a.png.png-4242.
    encoded += ".png-" + std::to_string(::getpid());
    std::string why;
    bool ok = ImageData::SavePng(frame, encoded.string(), &why);
    if (ok) {
        const auto bytes = Files::ReadAll(encoded, &why);
        ok = bytes && Files::WriteAtomic(file, *bytes, &why);
    }
    std::error_code ignored;
    std::filesystem::remove(encoded, ignored);
    if (!ok && error) *error = why.empty() ? "the picture could not be written" : why;
    return ok;
}

}  // namespace Engine
