#pragma once

// One way to map JSON to records: a record lists its fields once,
//   template <class A> void Fields(A& a) { a("configId", configId); a("value", value); }
// and the same list reads it (JsonFieldReader) and writes it (JsonFieldWriter). Keys match
// exactly (case-sensitive); an absent or null key leaves the field as it is; undeclared keys are
// ignored; numbers are converted into the declared field types; a value that cannot become its
// field's type is an error naming the path to it. Checks of the values themselves (ranges,
// orders, required members) are the caller's own pass over the record.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace Engine {

// Where a value sits in a document: keys and list indices from the top.
class JsonPath {
public:
    JsonPath() = default;
    JsonPath Key(std::string key) const {
        JsonPath p = *this;
        p._parts.emplace_back(std::move(key));
        return p;
    }
    JsonPath Index(size_t index) const {
        JsonPath p = *this;
        p._parts.emplace_back(index);
        return p;
    }
    // "data.withdrawConfigs[1].residue"
    std::string Dotted() const {
        std::string out;
        for (const auto& part : _parts) {
            if (const auto* key = std::get_if<std::string>(&part)) out += (out.empty() ? "" : ".") + *key;
            else out += "[" + std::to_string(std::get<size_t>(part)) + "]";
        }
        return out;
    }
    // "/data/withdrawConfigs/1/residue", the JSON pointer
    std::string Pointer() const {
        std::string out;
        for (const auto& part : _parts) {
            if (const auto* key = std::get_if<std::string>(&part)) out += "/" + *key;
            else out += "/" + std::to_string(std::get<size_t>(part));
        }
        return out;
    }

private:
    std::vector<std::variant<std::string, size_t>> _parts;
};

// A value that cannot become its field's type.
class JsonMappingError : public std::runtime_error {
public:
    JsonMappingError(JsonPath path, const std::string& what)
        : std::runtime_error(what), _path(std::move(path)), _what(what) {}
    const JsonPath& Path() const { return _path; }
    const std::string& What() const { return _what; }
    // "data.withdrawConfigs[1].residue: expected a number"
    std::string DottedText() const { return _path.Dotted() + ": " + _what; }
    std::string PointerText() const { return _path.Pointer() + ": " + _what; }

private:
    JsonPath _path;
    std::string _what;
};

// How lenient a reader is. The host's records take a number where text is declared (its written
// form); the save file takes numbers past their field's range as the nearest one the field holds.
struct JsonReadRules {
    bool numbersAsText = false;
    bool clampNumbers = false;
    // Each clamp, "score (1000000000000000) is out of range; read as 2147483647"; may be null.
    std::vector<std::string>* notes = nullptr;
};

template <class J>
class JsonFieldReader;

template <class T, class J = nlohmann::json>
concept JsonRecord = requires(T& t, JsonFieldReader<J>& r) { t.Fields(r); };

template <class J>
class JsonFieldReader {
public:
    JsonFieldReader(const J& object, const JsonReadRules& rules, JsonPath path = {})
        : _object(object), _rules(rules), _path(std::move(path)) {}

    template <class F>
    void operator()(const char* key, F& field) {
        auto it = _object.find(key);
        if (it == _object.end() || it->is_null()) return;  // absent: the field keeps its default
        Read(*it, field, _path.Key(key));
    }

    // Reads a whole document or a member into `out`.
    template <class T>
    void Read(const J& v, T& out, const JsonPath& at) const {
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean()) throw JsonMappingError(at, "expected true or false");
            out = v.template get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            ReadInteger(v, out, at);
        } else if constexpr (std::is_floating_point_v<T>) {
            ReadFloat(v, out, at);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (v.is_string()) out = v.template get<std::string>();
            else if (_rules.numbersAsText && v.is_number()) out = v.dump();
            else throw JsonMappingError(at, "expected a text");
        } else if constexpr (std::is_same_v<T, Color>) {
            if (!v.is_array() || v.size() != 4) throw JsonMappingError(at, "expected [r, g, b, a]");
            float c[4];
            for (size_t i = 0; i < 4; ++i) ReadFloat(v[i], c[i], at.Index(i));
            out = Color{c[0], c[1], c[2], c[3]};
        } else if constexpr (IsVector<T>::value) {
            if (!v.is_array()) throw JsonMappingError(at, "expected a list");
            T items;
            items.reserve(v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                typename T::value_type item{};
                if (!v[i].is_null()) Read(v[i], item, at.Index(i));
                items.push_back(std::move(item));
            }
            out = std::move(items);
        } else if constexpr (IsOptional<T>::value) {
            typename T::value_type value{};
            Read(v, value, at);
            out = std::move(value);
        } else {
            static_assert(JsonRecord<T, J>, "a field type the reader does not know");
            if (!v.is_object()) throw JsonMappingError(at, "expected an object");
            T record{};
            JsonFieldReader<J> inner(v, _rules, at);
            record.Fields(inner);
            out = std::move(record);
        }
    }
    template <class T>
    void Read(const J& v, T& out) const {
        Read(v, out, _path);
    }

private:
    template <class T>
    struct IsVector : std::false_type {};
    template <class T>
    struct IsVector<std::vector<T>> : std::true_type {};
    template <class T>
    struct IsOptional : std::false_type {};
    template <class T>
    struct IsOptional<std::optional<T>> : std::true_type {};

    template <class V>
    void Clamped(const J& v, V& out, V value, const JsonPath& at) const {
        if (!_rules.clampNumbers) throw JsonMappingError(at, "out of range");
        out = value;
        if (_rules.notes) {
            std::ostringstream read;
            read << +value;
            _rules.notes->push_back("\"" + at.Dotted() + "\" (" + v.dump() + ") is out of range; read as " + read.str());
        }
    }

    template <class I>
    void ReadInteger(const J& v, I& out, const JsonPath& at) const {
        using L = std::numeric_limits<I>;
        if (v.is_number_unsigned()) {
            const auto u = v.template get<uint64_t>();
            if (u > static_cast<uint64_t>(L::max())) return Clamped(v, out, L::max(), at);
            out = static_cast<I>(u);
        } else if (v.is_number_integer()) {
            const auto s = v.template get<int64_t>();
            if (s < static_cast<int64_t>(L::min())) return Clamped(v, out, L::min(), at);
            if (s > static_cast<int64_t>(L::max())) return Clamped(v, out, L::max(), at);
            out = static_cast<I>(s);
        } else if (v.is_number_float()) {
            const double d = v.template get<double>();
            // A whole number written with a fraction (3.0) is one; 2.5 is not.
            if (!std::isfinite(d) || d != std::floor(d)) throw JsonMappingError(at, "expected a whole number");
            if (d < static_cast<double>(L::min())) return Clamped(v, out, L::min(), at);
            if (d >= static_cast<double>(L::max()) + 1.0) return Clamped(v, out, L::max(), at);
            out = static_cast<I>(d);
        } else {
            throw JsonMappingError(at, "expected a whole number");
        }
    }

    template <class D>
    void ReadFloat(const J& v, D& out, const JsonPath& at) const {
        if (!v.is_number()) throw JsonMappingError(at, "expected a number");
        const double d = v.template get<double>();
        constexpr double kMax = static_cast<double>(std::numeric_limits<D>::max());
        if (!std::isfinite(d) || std::fabs(d) > kMax) return Clamped(v, out, static_cast<D>(d < 0 ? -kMax : kMax), at);
        out = static_cast<D>(d);
    }

    const J& _object;
    const JsonReadRules& _rules;
    JsonPath _path;
};

// Writes a record's fields in declaration order.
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
    template <class R>
        requires JsonRecord<R>
    static nlohmann::ordered_json Write(const R& r) {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        JsonFieldWriter writer{o};
        // Fields() is shared with reading and so not const; the writer only reads.
        const_cast<R&>(r).Fields(writer);
        return o;
    }
};

}  // namespace Engine
