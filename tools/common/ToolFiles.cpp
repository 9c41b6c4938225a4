/*
 * Hands the tools' file access on to Engine::Files and reports each outcome as a bool with an
 * error text.
 */
#include "ToolFiles.h"

#include "engine/core/Files.h"

namespace Tools {

bool WriteOutput(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    // A bare file name has no parent path, so no directory is asked for.
    if (path.has_parent_path() && !Engine::Files::EnsureDirectory(path.parent_path(), &error)) return false;
    return Engine::Files::WriteAtomic(path, bytes, &error);
}

bool ReadInput(const std::filesystem::path& path, std::string& bytes, std::string& error) {
    auto read = Engine::Files::ReadAll(path, &error);
    if (!read) return false;
    bytes = std::move(*read);
    return true;
}

}  // namespace Tools
