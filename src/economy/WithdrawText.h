#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Game {

// Amounts of yuan as the host writes them in its withdrawal records ("0.3", "2000"). The host
// may send anything: a text that is not a finite number reads as 0, and texts are cut so that
// they fit their frames.
struct WithdrawText {
    static constexpr size_t kMaxShownBytes = 16;

    // The amount as a single-precision number; none when the text is not wholly a finite number.
    static std::optional<float> Parse(std::string_view text);
    // The text cut at a character boundary to at most kMaxShownBytes bytes.
    static std::string Shown(std::string_view text);
};

}  // namespace Game
