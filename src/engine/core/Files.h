#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// File access for everything the game stores.
class Files {
public:
    // Writes the whole file or nothing: a temporary file in the same folder, locked, flushed and
    // synced, then renamed over the target (and the folder synced). On failure the old file is
    // untouched and `error` says why.
    static bool WriteAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);
    // The whole file; nothing when it cannot be read or is a folder (then `error` says why).
    static std::optional<std::string> ReadAll(const std::filesystem::path& path, std::string* error = nullptr);
    // Moves an unreadable file (or folder) out of the way under a new name ("<name>.bad-<time>",
    // "<name>.bad-<time>-<n>" when that is taken) and returns that name. Never deletes it and
    // never replaces a file set aside before, whatever the clock says.
    static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path);
    // Removes the temporary files WriteAtomic left in `dir` when a save was killed before its
    // rename and returns their names; a file a running save holds is left alone.
    static std::vector<std::filesystem::path> RemoveStaleTemporaries(const std::filesystem::path& dir);
    // Whether a file name is of WriteAtomic's temporary files (".<name>.tmp-XXXXXX").
    static bool IsTemporaryName(std::string_view name);
    // Creates the folder and its parents.
    static bool EnsureDirectory(const std::filesystem::path& dir, std::string* error = nullptr);
};

// The persistent data directory: stored settings and the save file live here.
// `$XDG_DATA_HOME/plumory`, else `~/.local/share/plumory`, unless set (`--data-dir`).
class DataDirectory {
public:
    static std::filesystem::path Get();
    static void Set(std::filesystem::path dir);
    static std::filesystem::path Default();
};

}  // namespace Engine
