/*
 * Holds two records read from JSON text: guide bubble settings and a bound account. Parse passes
 * the text to JsonParser, and Fields pairs each JSON key with the member it belongs to. A new
 * member needs its own line in Fields, or the visitor never sees it.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sdk/JsonParser.h"

namespace Game {

// A guide bubble's texts and timing (seconds).
class GUIInfoData {
public:
    int phase = 0;
    std::optional<std::string> firstValue;
    std::optional<std::string> secondValue;
    int showTime = 0;
    int intervalTime = 0;

    std::string ToString() const;

    static std::optional<GUIInfoData> Parse(std::string_view json) { return JsonParser::ToObject<GUIInfoData>(json); }
    // Without this overload a string literal would convert equally well to string_view and to
    // optional, making the call ambiguous. The pointer must not be null.
    static std::optional<GUIInfoData> Parse(const char* json) { return Parse(std::string_view(json)); }
    static std::optional<GUIInfoData> Parse(const std::optional<std::string>& json) {
        return JsonParser::ToObject<GUIInfoData>(json);
    }

    template <class A>
    void Fields(A& a) {
        a("phase", phase);
        a("firstValue", firstValue);
        a("secondValue", secondValue);
        a("showTime", showTime);
        a("intervalTime", intervalTime);
    }
};

// The bound WeChat account.
class WXUserInfo {
public:
    std::optional<std::string> userId;
    std::optional<std::string> wx_uname;
    std::optional<std::string> wx_uavatar;

    static std::optional<WXUserInfo> Parse(std::string_view jsonData) { return JsonParser::ToObject<WXUserInfo>(jsonData); }

    template <class A>
    void Fields(A& a) {
        a("userId", userId);
        a("wx_uname", wx_uname);
        a("wx_uavatar", wx_uavatar);
    }
};

}  // namespace Game
