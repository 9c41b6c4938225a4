#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/UserData.h"

namespace Game {

// Reads and writes the save file. Every save replaces the file atomically (temporary file,
// fsync, rename) and first keeps the previous good file as a backup; a main file that cannot be
// parsed is set aside and the backup is used instead, so no single failed or torn write can lose
// the record.
class UserDataIO {
public:
    static constexpr const char* SAVED_USER_DATA_NAME = "pebble_saved_user_data.bin";
    static constexpr const char* BACKUP_SUFFIX = ".bak";
    static constexpr const char* kSaveLine = "--- Save UserData  ---";

    // The persistent data directory, created if missing.
    static std::filesystem::path UserDataSaveDir();
    static std::filesystem::path UserDataSaveFile();
    static std::filesystem::path UserDataBackupFile();

    // The record to use: the save file, else its backup, else a new record (written at the next
    // save). Every fallback is logged.
    static UserData LoadOrCreat();
    // Writes the record; false (and an error line) when it could not be written, in which case
    // the file on disk is still the previous one.
    static bool Save(const UserData& data, std::string* error = nullptr);
    static UserData Create();

    // The JSON text of a record, members in field order, an empty uid as null.
    static std::string ToJson(const UserData& data);
    // A record from JSON text; members missing from the text keep their empty value. Null, with
    // the reason in `error`, when the text is not JSON or a member has the wrong type. A number
    // past its field's range reads as the nearest one the field holds, with a line in `notes`.
    static std::optional<UserData> FromJson(std::string_view text, std::string* error = nullptr,
                                            std::vector<std::string>* notes = nullptr);

    // How files are replaced (tests put a writer here that fails part-way, as a crash would).
    using Writer = std::function<bool(const std::filesystem::path&, std::string_view, std::string*)>;
    static void SetWriter(Writer writer);

private:
    static std::optional<UserData> ReadFile(const std::filesystem::path& file, bool& present, std::string& error);
};

}  // namespace Game
