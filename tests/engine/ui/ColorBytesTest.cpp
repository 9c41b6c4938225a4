// Vertex colour bytes are what rounding with the C library gave, for every channel value.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Math.h"
#include "engine/ui/ColorBytes.h"

using namespace Engine;

namespace {

uint8_t LibraryRounded(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// The rounding is decided where a channel's product with 255 lies near a half: every float within
// 4096 steps of each of the 255 values v with v * 255 = k + 0.5, then every 64th float of the
// whole range from 0 to 1 and both ends.
TEST(ColorBytes, ChannelValuesRoundAsTheLibraryDoesAtEveryHalfAndAcrossTheRange) {
    uint64_t checked = 0, mismatches = 0;
    float first = 0;
    auto check = [&](uint32_t bits) {
        const float v = std::bit_cast<float>(bits);
        ++checked;
        if (ColorByte(v) != LibraryRounded(v) && mismatches++ == 0) first = v;
    };
    const uint32_t one = std::bit_cast<uint32_t>(1.0f);
    for (int k = 0; k < 255; ++k) {
        const uint32_t at = std::bit_cast<uint32_t>((static_cast<float>(k) + 0.5f) / 255.0f);
        for (uint32_t bits = at - 4096; bits <= at + 4096; ++bits) check(bits);
    }
    for (uint32_t bits = 0; bits < one; bits += 64) check(bits);
    check(one);
    EXPECT_EQ(mismatches, 0u) << "first at " << first << " of " << checked;
    EXPECT_GT(checked, 18'000'000u);
}

TEST(ColorBytes, ValuesOutsideTheRangeClampAndNaNIsZero) {
    const float inf = std::numeric_limits<float>::infinity();
    for (const float v : {-0.0f, -1e-30f, -0.5f, -inf, 1.0000001f, 2.0f, 1e30f, inf})
        EXPECT_EQ(ColorByte(v), LibraryRounded(v)) << v;
    EXPECT_EQ(ColorByte(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(ColorByte(0.5f / 255.0f), 1) << "a half rounds up";
    EXPECT_EQ(ColorByte(std::nextafter(0.5f / 255.0f, 0.0f)), LibraryRounded(std::nextafter(0.5f / 255.0f, 0.0f)));
    EXPECT_EQ(ColorByte(0.5f), 128);
}

}  // namespace
