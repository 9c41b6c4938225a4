#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFields.h"

namespace Game {

// Host records list their fields once (see engine/core/JsonFields.h) and are read and written by
// the engine's field reader and writer, the same that read the save file and the configuration.
using Engine::JsonMappingError;
using Engine::JsonRecord;

// Turns text from the host into records and records into text. Everything the host sends is
// untrusted: the text is capped in size and nesting, keys match exactly (case-sensitive),
// undeclared keys are ignored, numbers are converted into the declared field types (a number
// where text is declared keeps its written form), and any failure is logged and answered with no
// record. No exception leaves it.
class JsonParser {
public:
    static constexpr size_t K_MAX_TEXT_BYTES = 256 * 1024;
    static constexpr int K_MAX_DEPTH = 32;
    static inline const Engine::JsonReadRules kHostRules{.numbersAsText = true};

    // Empty or absent text: nothing, and no log line.
    template <class T>
    static std::optional<T> ToObject(std::string_view json);
    template <class T>
    static std::optional<T> ToObject(const std::optional<std::string>& json) {
        return json ? ToObject<T>(std::string_view(*json)) : std::nullopt;
    }
    // The untyped tree, queried by key.
    static std::optional<nlohmann::json> ToObject(std::string_view json);

    // Compact JSON, fields in declaration order; "" (and a log line) on an error.
    template <class T>
    static std::string ToJson(const T& obj);
    static std::string ToJson(const nlohmann::json& tree);
    static std::string ToJson(const nlohmann::ordered_json& tree);
    static std::string ToJson(const std::vector<std::pair<std::string, std::string>>& entries);

    // The text form of a scalar read by key: a string as it stands, a number as written.
    // None for anything else.
    static std::optional<std::string> TextOf(const nlohmann::json& value);
    // The text of `key` in an object; none when absent, not text, or `tree` is no object.
    static std::optional<std::string> TextOf(const nlohmann::json& tree, std::string_view key);

    // Parses under the caps; throws on any failure (callers here catch).
    static nlohmann::json ParseChecked(std::string_view json);
    static void LogError(std::string_view what);
};

// ---- templates

template <class T>
std::optional<T> JsonParser::ToObject(std::string_view json) {
    if (json.empty()) return std::nullopt;
    try {
        const nlohmann::json tree = ParseChecked(json);
        T out{};
        Engine::JsonFieldReader<nlohmann::json>(tree, kHostRules).Read(tree, out);
        return out;
    } catch (const JsonMappingError& e) {
        LogError(e.DottedText());
    } catch (const std::exception& e) {
        LogError(e.what());
    } catch (...) {
        LogError("unknown error");
    }
    return std::nullopt;
}

template <class T>
std::string JsonParser::ToJson(const T& obj) {
    try {
        return Engine::JsonFieldWriter::Write(obj).dump();
    } catch (const std::exception& e) {
        LogError(e.what());
    } catch (...) {
        LogError("unknown error");
    }
    return {};
}

}  // namespace Game
