#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

// Stored settings: int, float and string values by key, kept in one file in the data directory.
// A key holds one type; setting another type replaces it, and reading it as another type gives
// the default. Changes stay in memory until Save, which writes the file atomically. A file that
// cannot be read is logged and set aside under a new name, and the store starts empty.
class Settings {
public:
    static constexpr const char* kFileName = "settings.json";

    explicit Settings(std::filesystem::path file);

    // The game's store, in the data directory; opened on first use.
    static Settings& Instance();
    // Reopens the game's store from another file (a new data directory, a test).
    static void OpenInstance(std::filesystem::path file);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the file; false (and a log line) when it could not be written.
    bool Save();

    const std::filesystem::path& File() const { return _file; }
    bool Dirty() const { return _dirty; }

private:
    using Value = std::variant<int, float, std::string>;
    void Load();

    std::filesystem::path _file;
    std::map<std::string, Value, std::less<>> _values;
    bool _dirty = false;
};

}  // namespace Engine
