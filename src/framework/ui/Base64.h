#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace GKIT {

// Standard Base64 (RFC 4648, with padding), as binder variables store their values.
class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // Nothing when the text is not valid Base64.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace GKIT
