#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "framework/core/GDebug.h"

namespace GKIT {

// The text form of anything a log line may be given.
template <class T>
std::string TextOf(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (requires(std::ostream& os) { os << value; }) {
        std::ostringstream os;
        os << value;
        return os.str();
    } else {
        return typeid(T).name();
    }
}

// The debug-only log: every level writes one ordinary information line in debug builds and
// nothing in release builds. The colour code is for the reader of the call; it does not change
// the line.
class GLog {
public:
    static constexpr const char* COLOR_GREEN = "#88ff00";
    static constexpr const char* COLOR_ORANGE = "orange";
    static constexpr const char* COLOR_RED = "red";
    static constexpr const char* COLOR_WHITE = "white";

    template <class T>
    static void M(const T& content, std::string_view colorCode = COLOR_WHITE) { Out(content, colorCode); }
    template <class T>
    static void D(const T& content, std::string_view colorCode = COLOR_WHITE) { Out(content, colorCode); }
    template <class T>
    static void W(const T& content, std::string_view colorCode = COLOR_WHITE) { Out(content, colorCode); }
    template <class T>
    static void E(const T& content, std::string_view colorCode = COLOR_WHITE) { Out(content, colorCode); }

private:
    template <class T>
    static void Out(const T& content, std::string_view) {
        if (!GDebug::IsDebug()) return;
        Write(TextOf(content));
    }
    static void Write(const std::string& text);
};

}  // namespace GKIT
