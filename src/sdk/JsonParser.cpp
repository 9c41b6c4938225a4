/*
 * Turns text into JSON trees and back without letting a parse or dump error reach the caller:
 * ToObject and ToJson log it and return none or an empty string. ParseChecked is the exception, as
 * it throws, and ToObject relies on that to catch every refusal in one place.
 */
#include "sdk/JsonParser.h"

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"

namespace Game {

nlohmann::json JsonParser::ParseChecked(std::string_view json) {
    // The size is tested first because it needs no look at the text, while the depth scan reads
    // it.
    if (json.size() > K_MAX_TEXT_BYTES) {
        throw std::runtime_error("JSON text of " + std::to_string(json.size()) + " bytes is over the limit of " +
                                 std::to_string(K_MAX_TEXT_BYTES));
    }
    // The parser itself does not recurse, but records and handlers walk the tree; a deep text is
    // refused by a quick scan before any tree is built.
    if (Engine::JsonNestingDepth(json) > K_MAX_DEPTH)
        throw std::runtime_error("JSON nested deeper than " + std::to_string(K_MAX_DEPTH) + " levels");
    return nlohmann::json::parse(json.begin(), json.end());
}

void JsonParser::LogError(std::string_view what) { Engine::Log::Error("JsonParser: " + std::string(what)); }

std::optional<nlohmann::json> JsonParser::ToObject(std::string_view json) {
    // Empty text means no value rather than an error, so it leaves no log line.
    if (json.empty()) return std::nullopt;
    try {
        return ParseChecked(json);
    } catch (const std::exception& e) {
        LogError(e.what());
    } catch (...) {
        LogError("unknown error");
    }
    return std::nullopt;
}

std::string JsonParser::ToJson(const nlohmann::json& tree) {
    try {
        // dump throws when a string in the tree is not valid UTF-8.
        return tree.dump();
    } catch (const std::exception& e) {
        LogError(e.what());
    }
    return {};
}

std::string JsonParser::ToJson(const nlohmann::ordered_json& tree) {
    try {
        return tree.dump();
    } catch (const std::exception& e) {
        LogError(e.what());
    }
    return {};
}

std::string JsonParser::ToJson(const std::vector<std::pair<std::string, std::string>>& entries) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    // A repeated key keeps its first position but takes the last value.
    for (const auto& [key, value] : entries) o[key] = value;
    return ToJson(o);
}

std::optional<std::string> JsonParser::TextOf(const nlohmann::json& value) {
    // A string comes back without quotes and the number 12 as the text 12; booleans, null, arrays
    // and objects give none.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

std::optional<std::string> JsonParser::TextOf(const nlohmann::json& tree, std::string_view key) {
    if (!tree.is_object()) return std::nullopt;
    auto it = tree.find(key);
    if (it == tree.end()) return std::nullopt;
    return TextOf(*it);
}

}  // namespace Game
