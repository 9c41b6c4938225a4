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
//
// SaveSoon asks for a write without making it: every change asked for during a frame goes to
// disk in one write at the end of that frame (SavePending, called by the frame loop), when the
// game goes to the background or quits, and when the store itself goes away.
class Settings {
public:
    static constexpr const char* kFileName = "settings.json";

    explicit Settings(std::filesystem::path file);
    // Writes what SaveSoon asked for and has not been written yet.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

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
    // Asks for a write at the end of this frame: a burst of changes is written once.
    void SaveSoon() { _savePending = true; }
    // Makes the write SaveSoon asked for; true when there was none or it was written. A failed
    // write is logged as Save logs it and not retried every frame: the changes stay Dirty, and
    // the next Save (at the latest the one at quit) tries again.
    bool SavePending();
    // SavePending on the game's store, when it is open.
    static bool SavePendingInstance();

    const std::filesystem::path& File() const { return _file; }
    bool Dirty() const { return _dirty; }
    bool WritePending() const { return _savePending; }
    // Writes made since the store was opened (successful or not); for tests and benchmarks.
    int WritesMade() const { return _writes; }

private:
    using Value = std::variant<int, float, std::string>;
    void Load();

    std::filesystem::path _file;
    std::map<std::string, Value, std::less<>> _values;
    bool _dirty = false;
    bool _savePending = false;
    int _writes = 0;
};

}  // namespace Engine
