/*
 * Keeps typed settings in a sorted map backed by one JSON file. Load fills the map through Parse
 * when the store is built; getters and setters then work on memory alone, and Save writes the
 * whole map back. The setters refuse what JSON could not give back unchanged, so that saved values
 * can be read again. _dirty tracks changes not yet written, while _savePending tracks a write
 * asked for: changing a value does not ask for a write by itself.
 */
#include "engine/core/Settings.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {
// Null until Instance or OpenInstance creates the store.
std::unique_ptr<Settings> g_instance;

// Whether the bytes are UTF-8 that JSON text can carry and give back unchanged.
bool ValidUtf8(std::string_view text) {
    // Each round takes one whole sequence. For the bytes C3 A9, the lead gives 3 and one byte to
    // follow, and the code point becomes (3 << 6) | 0x29 = 0xE9.
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            // A continuation byte with no lead, or a lead of 0xF8 and above, ends here.
            return false;
        }
        // The last byte of the sequence must lie inside the text; a sequence cut off at the end is
        // refused before it is read.
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and numbers past the last code point are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

// A float the file can hold and read back: finite and within the range of a float.
bool StorableFloat(double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); }

// {"ints": {"k": 1}, "floats": {"k": 0.5}, "strings": {"k": "v"}}
// A float the store cannot hold (out of range, or null as earlier builds wrote a non-finite
// number) is left out with a line in `skipped`; the rest of the file is read.
bool Parse(const std::string& text, std::map<std::string, std::variant<int, float, std::string>, std::less<>>& out,
           std::string& why, std::vector<std::string>& skipped) {
    // With exceptions turned off, bad input comes back as a discarded value instead of a throw.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        why = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        why = "not a JSON object";
        return false;
    }
    for (const auto& [section, body] : doc.items()) {
        if (section != "ints" && section != "floats" && section != "strings") {
            why = "unknown section \"" + section + "\"";
            return false;
        }
        if (!body.is_object()) {
            why = "section \"" + section + "\" is not an object";
            return false;
        }
        for (const auto& [key, v] : body.items()) {
            // The library marks parsed non-negative integers as unsigned, so this branch takes 0
            // to INT32_MAX and the next one the negatives. An int of 3000000000 fits neither and
            // fails the whole file, while a float of 1e39 is only skipped.
            if (section == "ints" && v.is_number_unsigned() && v.get<uint64_t>() <= uint64_t(INT32_MAX))
                out[key] = static_cast<int>(v.get<uint64_t>());
            else if (section == "ints" && v.is_number_integer() && !v.is_number_unsigned() &&
                     v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
                out[key] = static_cast<int>(v.get<int64_t>());
            else if (section == "floats" && v.is_number() && StorableFloat(v.get<double>()))
                out[key] = static_cast<float>(v.get<double>());
            else if (section == "floats" && (v.is_number() || v.is_null()))
                skipped.push_back("\"floats/" + key + "\" (" + v.dump() + ") is not a number a float can hold");
            else if (section == "strings" && v.is_string())
                out[key] = v.get<std::string>();
            else {
                // Entries read before this one stay in `out`, so the caller must clear it on
                // failure.
                why = "\"" + section + "/" + key + "\" has a value of the wrong type";
                return false;
            }
        }
    }
    return true;
}

// Keys and texts are written as JSON text, which holds only UTF-8: anything else would come
// back changed.
bool StorableText(std::string_view what, std::string_view key, std::string_view text) {
    if (ValidUtf8(text)) return true;
    Log::Warning("Settings: \"" + std::string(key) + "\" cannot store " + std::string(what) +
                 " that is not UTF-8 text; kept as it was");
    return false;
}
}  // namespace

Settings::Settings(std::filesystem::path file) : _file(std::move(file)) { Load(); }

Settings::~Settings() { SavePending(); }

bool Settings::SavePending() {
    if (!_savePending) return true;
    _savePending = false;
    return Save();
}

// Does not open the store: a frame in a program that has not used its settings touches no file.
bool Settings::SavePendingInstance() { return g_instance ? g_instance->SavePending() : true; }

Settings& Settings::Instance() {
    if (!g_instance) g_instance = std::make_unique<Settings>(DataDirectory::Get() / kFileName);
    return *g_instance;
}

void Settings::OpenInstance(std::filesystem::path file) {
    // The old store writes what it was asked to before the new one reads: it may be the same file.
    g_instance.reset();
    // References obtained from Instance() before this call are no longer valid, as the old store
    // is gone.
    g_instance = std::make_unique<Settings>(std::move(file));
}

void Settings::Load() {
    _values.clear();
    _dirty = false;
    std::error_code ec;
    // No file yet is the normal first run: the store starts empty and nothing is logged. The error
    // code keeps the check from throwing.
    if (!std::filesystem::exists(_file, ec)) return;
    std::string why;
    std::vector<std::string> skipped;
    auto text = Files::ReadAll(_file, &why);
    if (text && Parse(*text, _values, why, skipped)) {
        // Skipped entries are not in the map, so the next Save writes the file without them.
        for (const auto& line : skipped) Log::Warning("Settings: " + _file.string() + ": " + line + "; left out");
        return;
    }
    // Parse may have filled part of the map before it failed. The file is moved aside now because
    // a later Save writes to the same path and would replace it.
    _values.clear();
    const auto aside = Files::SetAside(_file);
    Log::Error("Settings: cannot read " + _file.string() + " (" + why + "); " +
               (aside ? "kept it as " + aside->string() : std::string("could not move it aside")) +
               " and starting with empty settings");
}

int Settings::GetInt(std::string_view key, int defaultValue) const {
    // The map's transparent comparator lets a string_view be looked up without building a
    // std::string.
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

float Settings::GetFloat(std::string_view key, float defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::string(defaultValue);
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

void Settings::SetInt(std::string_view key, int value) {
    if (!StorableText("a key", key, key)) return;
    // Replaces a value of any type under this key. The store becomes dirty even when the new value
    // equals the old one.
    _values.insert_or_assign(std::string(key), value);
    _dirty = true;
}

void Settings::SetFloat(std::string_view key, float value) {
    if (!StorableText("a key", key, key)) return;
    // JSON has no NaN or infinity; the library would write null, and the value would be lost on
    // the next load.
    if (!std::isfinite(value)) {
        Log::Warning("Settings: \"" + std::string(key) + "\" cannot store a non-finite number; kept as it was");
        return;
    }
    _values.insert_or_assign(std::string(key), value);
    _dirty = true;
}

void Settings::SetString(std::string_view key, std::string_view value) {
    if (!StorableText("a key", key, key) || !StorableText("a text", key, value)) return;
    _values.insert_or_assign(std::string(key), std::string(value));
    _dirty = true;
}

bool Settings::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void Settings::DeleteKey(std::string_view key) {
    // Deleting a key that is not there leaves the dirty flag as it was.
    if (auto it = _values.find(key); it != _values.end()) {
        _values.erase(it);
        _dirty = true;
    }
}

void Settings::DeleteAll() {
    _values.clear();
    _dirty = true;
}

bool Settings::Save() {
    // Whatever SaveSoon asked for goes with this write.
    _savePending = false;
    ++_writes;
    // Each section starts as an object because an empty one must be written as {}; a null would
    // make Parse reject the file. The ordered type keeps insertion order, so keys follow the map's
    // sorting and equal settings give equal text.
    nlohmann::ordered_json ints = nlohmann::ordered_json::object(), floats = nlohmann::ordered_json::object(),
                           strings = nlohmann::ordered_json::object();
    for (const auto& [key, value] : _values) {
        // A float is widened to double here: 0.1f is written as 0.10000000149011612 and narrows
        // back to the same float on load.
        if (const int* i = std::get_if<int>(&value)) ints[key] = *i;
        else if (const float* f = std::get_if<float>(&value)) floats[key] = *f;
        else strings[key] = std::get<std::string>(value);
    }
    nlohmann::ordered_json doc;
    doc["ints"] = std::move(ints);
    doc["floats"] = std::move(floats);
    doc["strings"] = std::move(strings);

    std::string error;
    // The directory must exist before the file is written; if it cannot be made, the write is not
    // tried and `error` holds the first failure. The replace handler keeps dump from throwing on
    // bytes that are not UTF-8.
    if (!Files::EnsureDirectory(_file.parent_path(), &error) ||
        !Files::WriteAtomic(_file, doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n", &error)) {
        Log::Error("Settings: not saved: " + error);
        return false;
    }
    // Reached only after a good write, so a failed one leaves the changes marked dirty.
    _dirty = false;
    return true;
}

}  // namespace Engine
