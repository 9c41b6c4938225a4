#pragma once

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Game {

// A record is a plain class that lists its fields once, for reading and writing:
//   template <class A> void Fields(A& a) { a("configId", configId); a("value", value); }
struct JsonFieldReader;
template <class T>
concept JsonRecord = requires(T& t, JsonFieldReader& r) { t.Fields(r); };

// A field whose JSON value cannot become the declared type.
class JsonMappingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns text from the host into records and records into text. Everything the host sends is
// untrusted: the text is capped in size and nesting, keys match exactly (case-sensitive),
// undeclared keys are ignored, numbers are converted into the declared field types, and any
// failure is logged and answered with no record. No exception leaves it.
class JsonParser {
public:
    static constexpr size_t K_MAX_TEXT_BYTES = 256 * 1024;
    static constexpr int K_MAX_DEPTH = 32;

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

// ---- reading

struct JsonFieldReader {
    const nlohmann::json& object;

    template <class F>
    void operator()(const char* key, F& field) {
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) return;  // absent: the field keeps its default
        try {
            Read(*it, field);
        } catch (const JsonMappingError& e) {
            // "data.withdrawConfigs[1].residue: expected a number"
            const char first = e.what()[0];
            throw JsonMappingError(std::string(key) + (first == ':' || first == '[' ? "" : ".") + e.what());
        }
    }

    static void Read(const nlohmann::json& v, bool& out) {
        if (!v.is_boolean()) throw JsonMappingError(": expected a boolean");
        out = v.get<bool>();
    }
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    static void Read(const nlohmann::json& v, I& out) {
        using L = std::numeric_limits<I>;
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(L::max())) throw JsonMappingError(": integer out of range");
            out = static_cast<I>(u);
        } else if (v.is_number_integer()) {
            const auto s = v.get<int64_t>();
            if (s < static_cast<int64_t>(L::min()) || s > static_cast<int64_t>(L::max()))
                throw JsonMappingError(": integer out of range");
            out = static_cast<I>(s);
        } else if (v.is_number_float()) {
            const double d = v.get<double>();
            // A whole number written with a fraction (3.0) is accepted; 2.5 is not an integer.
            if (!std::isfinite(d) || d != std::floor(d)) throw JsonMappingError(": expected an integer");
            if (d < static_cast<double>(L::min()) || d >= static_cast<double>(L::max()) + 1.0)
                throw JsonMappingError(": integer out of range");
            out = static_cast<I>(d);
        } else {
            throw JsonMappingError(": expected a number");
        }
    }
    template <class D>
        requires std::is_floating_point_v<D>
    static void Read(const nlohmann::json& v, D& out) {
        if (!v.is_number()) throw JsonMappingError(": expected a number");
        const D d = static_cast<D>(v.get<double>());
        if (!std::isfinite(d)) throw JsonMappingError(": number out of range");
        out = d;
    }
    static void Read(const nlohmann::json& v, std::string& out) {
        auto text = JsonParser::TextOf(v);
        if (!text) throw JsonMappingError(": expected a string");
        out = std::move(*text);
    }
    static void Read(const nlohmann::json& v, std::optional<std::string>& out) {
        std::string s;
        Read(v, s);
        out = std::move(s);
    }
    template <class T>
    static void Read(const nlohmann::json& v, std::vector<T>& out) {
        if (!v.is_array()) throw JsonMappingError(": expected an array");
        std::vector<T> items;
        items.reserve(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            T item{};
            try {
                if (!v[i].is_null()) Read(v[i], item);
            } catch (const JsonMappingError& e) {
                throw JsonMappingError("[" + std::to_string(i) + "]" + e.what());
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
    }
    template <class T>
    static void Read(const nlohmann::json& v, std::optional<std::vector<T>>& out) {
        std::vector<T> items;
        Read(v, items);
        out = std::move(items);
    }
    template <JsonRecord R>
    static void Read(const nlohmann::json& v, R& out) {
        if (!v.is_object()) throw JsonMappingError(": expected an object");
        R record{};
        JsonFieldReader reader{v};
        record.Fields(reader);
        out = std::move(record);
    }
    template <JsonRecord R>
    static void Read(const nlohmann::json& v, std::optional<R>& out) {
        R record{};
        Read(v, record);
        out = std::move(record);
    }
};

// ---- writing

struct JsonFieldWriter {
    nlohmann::ordered_json& object;

    template <class F>
    void operator()(const char* key, F& field) {
        object[key] = Write(field);
    }

    template <class S>
        requires(std::is_arithmetic_v<S>)
    static nlohmann::ordered_json Write(const S& v) { return v; }
    static nlohmann::ordered_json Write(const std::string& v) { return v; }
    template <class T>
    static nlohmann::ordered_json Write(const std::optional<T>& v) {
        return v ? Write(*v) : nlohmann::ordered_json(nullptr);
    }
    template <class T>
    static nlohmann::ordered_json Write(const std::vector<T>& v) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const T& item : v) a.push_back(Write(item));
        return a;
    }
    template <JsonRecord R>
    static nlohmann::ordered_json Write(const R& r) {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        JsonFieldWriter writer{o};
        // Fields() is shared with reading and so not const; the writer only reads.
        const_cast<R&>(r).Fields(writer);
        return o;
    }
};

// ---- templates

template <class T>
std::optional<T> JsonParser::ToObject(std::string_view json) {
    if (json.empty()) return std::nullopt;
    try {
        const nlohmann::json tree = ParseChecked(json);
        T out{};
        JsonFieldReader::Read(tree, out);
        return out;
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
        return JsonFieldWriter::Write(obj).dump();
    } catch (const std::exception& e) {
        LogError(e.what());
    } catch (...) {
        LogError("unknown error");
    }
    return {};
}

}  // namespace Game
