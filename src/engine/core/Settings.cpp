#include "engine/core/Settings.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {
std::unique_ptr<Settings> g_instance;

// {"ints": {"k": 1}, "floats": {"k": 0.5}, "strings": {"k": "v"}}
bool Parse(const std::string& text, std::map<std::string, std::variant<int, float, std::string>, std::less<>>& out,
           std::string& why) {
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
            if (section == "ints" && v.is_number_integer() && v.get<int64_t>() >= INT32_MIN &&
                v.get<int64_t>() <= INT32_MAX)
                out[key] = v.get<int>();
            else if (section == "floats" && v.is_number())
                out[key] = v.get<float>();
            else if (section == "strings" && v.is_string())
                out[key] = v.get<std::string>();
            else {
                why = "\"" + section + "/" + key + "\" has a value of the wrong type";
                return false;
            }
        }
    }
    return true;
}
}  // namespace

Settings::Settings(std::filesystem::path file) : _file(std::move(file)) { Load(); }

Settings& Settings::Instance() {
    if (!g_instance) g_instance = std::make_unique<Settings>(DataDirectory::Get() / kFileName);
    return *g_instance;
}

void Settings::OpenInstance(std::filesystem::path file) { g_instance = std::make_unique<Settings>(std::move(file)); }

void Settings::Load() {
    _values.clear();
    _dirty = false;
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) return;
    std::string why;
    auto text = Files::ReadAll(_file, &why);
    if (text && Parse(*text, _values, why)) return;
    _values.clear();
    const auto aside = Files::SetAside(_file);
    Log::Error("Settings: cannot read " + _file.string() + " (" + why + "); " +
               (aside ? "kept it as " + aside->string() : std::string("could not move it aside")) +
               " and starting with empty settings");
}

int Settings::GetInt(std::string_view key, int defaultValue) const {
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
    _values.insert_or_assign(std::string(key), value);
    _dirty = true;
}

void Settings::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("Settings: \"" + std::string(key) + "\" cannot store a non-finite number; kept as it was");
        return;
    }
    _values.insert_or_assign(std::string(key), value);
    _dirty = true;
}

void Settings::SetString(std::string_view key, std::string_view value) {
    _values.insert_or_assign(std::string(key), std::string(value));
    _dirty = true;
}

bool Settings::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void Settings::DeleteKey(std::string_view key) {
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
    nlohmann::ordered_json ints = nlohmann::ordered_json::object(), floats = nlohmann::ordered_json::object(),
                           strings = nlohmann::ordered_json::object();
    for (const auto& [key, value] : _values) {
        if (const int* i = std::get_if<int>(&value)) ints[key] = *i;
        else if (const float* f = std::get_if<float>(&value)) floats[key] = *f;
        else strings[key] = std::get<std::string>(value);
    }
    nlohmann::ordered_json doc;
    doc["ints"] = std::move(ints);
    doc["floats"] = std::move(floats);
    doc["strings"] = std::move(strings);

    std::string error;
    if (!Files::EnsureDirectory(_file.parent_path(), &error) ||
        !Files::WriteAtomic(_file, doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n", &error)) {
        Log::Error("Settings: not saved: " + error);
        return false;
    }
    _dirty = false;
    return true;
}

}  // namespace Engine
