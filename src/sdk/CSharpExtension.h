#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Game {

// The string tests the SDK layer shares: an absent string counts as empty.
class CSharpExtension {
public:
    static bool IsNullOrEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }
    static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }
    static bool IsNotNullOrEmpty(const std::optional<std::string>& text) { return !IsNullOrEmpty(text); }
    static bool IsNotNullOrEmpty(std::string_view text) { return !text.empty(); }
};

}  // namespace Game
