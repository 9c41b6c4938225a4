/*
 * Reads and shortens amount texts without keeping any state.
 */
#include "economy/WithdrawText.h"

#include <cmath>
#include <cstdlib>

namespace Game {

std::optional<float> WithdrawText::Parse(std::string_view text) {
    // strtof needs a terminating zero, which a string_view does not promise.
    const std::string owned(text);
    const char* begin = owned.c_str();
    char* end = nullptr;
    const float value = std::strtof(begin, &end);
    // Refuses a text with no number, with anything after it ("20x"), or out of float range.
    if (end == begin || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string WithdrawText::Shown(std::string_view text) {
    if (text.size() <= kMaxShownBytes) return std::string(text);
    // Six three-byte characters take 18 bytes; byte 16 is inside the sixth, so the cut moves back
    // to 15.
    size_t cut = kMaxShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut));
}

}  // namespace Game
