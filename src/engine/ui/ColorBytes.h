#pragma once

#include <cstdint>

namespace Engine {

// A colour channel as a vertex byte: clamped to 0..1 (NaN reads as 0), times 255, rounded to the
// nearest whole number with halves going up. Bit for bit what rounding with the C library gives,
// without its call: once `y` is split at its whole part the fraction is exact (for y ≥ 1 the two
// lie within a factor of two, below 1 the whole part is 0), so comparing it with a half decides
// the rounding exactly.
inline uint8_t ColorByte(float v) {
    const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    const float y = c * 255.0f;
    const int whole = static_cast<int>(y);
    return static_cast<uint8_t>(whole + (y - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

}  // namespace Engine
