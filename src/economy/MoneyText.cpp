#include "economy/MoneyText.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "config/TextFormat.h"

namespace Game {
namespace {

// Longer host texts would run past the amount's frame; they are cut at a character boundary.
constexpr size_t kMaxHostTextBytes = 24;

}  // namespace

double MoneyText::Shown(double value) {
    if (!std::isfinite(value)) return 0;
    if (value > kMaxShownMoney) return kMaxShownMoney;
    if (value < -kMaxShownMoney) return -kMaxShownMoney;
    return value;
}

float MoneyText::Shown(float value) { return static_cast<float>(Shown(static_cast<double>(value))); }

std::string MoneyText::F2(double value) { return TextFormat::Number(Shown(value), "F2"); }

std::string MoneyText::FromHost(std::string_view text) {
    const std::string owned(text);
    const char* begin = owned.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    const bool whole = end != begin && *end == '\0';
    if (whole) {
        // "nan", "inf" and "1e400" read as numbers too; only ordinary ones are kept as written.
        if (std::isfinite(value) && std::fabs(value) <= kMaxShownMoney && owned.size() <= kMaxHostTextBytes) return owned;
        return F2(value);
    }
    if (owned.size() <= kMaxHostTextBytes) return owned;
    size_t cut = kMaxHostTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(owned[cut]) & 0xC0) == 0x80) --cut;
    return owned.substr(0, cut);
}

}  // namespace Game
