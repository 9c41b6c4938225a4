/*
 * Pins down the texts TextFormat makes from numbers, time spans, dates and composite patterns,
 * using .NET-style format strings. Each test sets inputs beside the exact text expected, with
 * weight on rounding ties, lost signs, digit limits and malformed patterns.
 */
#include <gtest/gtest.h>

#include "config/TextFormat.h"

using Game::TextFormat;

struct NumberCase {
    double value;
    const char* format;
    const char* expected;
};

TEST(TextFormat, NumbersInCustomAndStandardFormats) {
    // Rounding follows the value the double really holds. 0.125 is an exact tie and goes away from
    // zero, while 12.345 is stored slightly above its tie and gives 12.35. A negative value that
    // rounds to zero loses its sign, and a second section after ";" replaces the minus sign for
    // negatives.
    const NumberCase cases[] = {
        {1.5, "0.00", "1.50"},        {2, "0.00", "2.00"},          {0.125, "0.00", "0.13"},  // midpoint away from zero
        {-0.125, "0.00", "-0.13"},    {-0.001, "0.00", "0.00"},     {1234.5, "#,##0.00", "1,234.50"},
        {1234567, "#,##0", "1,234,567"}, {3.14159, "0.##", "3.14"}, {3, "0.##", "3"},
        {7, "00", "07"},              {123, "00", "123"},           {0.5, "#.#", ".5"},
        {12.345, "F2", "12.35"},      {12.345, "F", "12.35"},       {1.005, "F2", "1.00"},  // 1.005 is below the tie
        {1234.5, "N", "1,234.50"},    {1234.5, "N0", "1,235"},      {999.999, "N2", "1,000.00"},
        {0.25, "0%", "25%"},          {5, "x0", "x5"},              {2, "0'元'", "2元"},
        {-5, "0;(0)", "(5)"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextFormat::Number(c.value, c.format), c.expected) << c.value << " " << c.format;
}

TEST(TextFormat, IntegersKeepEveryDigit) {
    // This is 2^53 + 1, which a double cannot hold, so the integer must not pass through one on
    // its way to text.
    EXPECT_EQ(TextFormat::Number(int64_t{9007199254740993}, "0"), "9007199254740993");
    EXPECT_EQ(TextFormat::Number(int64_t{-42}, "D5"), "-00042");
    EXPECT_EQ(TextFormat::Number(int64_t{1234}, "N"), "1,234.00");
    EXPECT_EQ(TextFormat::Number(int64_t{1234}), "1234");
    // The smallest int64 has no positive counterpart in its type, so simply negating it to print
    // the digits would overflow.
    EXPECT_EQ(TextFormat::Number(INT64_MIN, ""), "-9223372036854775808");
}

TEST(TextFormat, ShortestGeneralForm) {
    EXPECT_EQ(TextFormat::General(2.0), "2");
    EXPECT_EQ(TextFormat::General(1.5f), "1.5");
    // Floats need their own shortest form: widened to double, 1.1f would print as
    // 1.10000002384185791.
    EXPECT_EQ(TextFormat::General(1.1f), "1.1");
    EXPECT_EQ(TextFormat::General(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(TextFormat::General(100000000000000.0), "100000000000000");
    // Exponents begin at 1e15 for a double but at 1e7 for a float, so 1234567.0f is still written
    // out below.
    EXPECT_EQ(TextFormat::General(1e15), "1E+15");
    EXPECT_EQ(TextFormat::General(1234567.0f), "1234567");
    EXPECT_EQ(TextFormat::General(1e7f), "1E+07");
    EXPECT_EQ(TextFormat::General(0.0001), "0.0001");
    EXPECT_EQ(TextFormat::General(0.00001), "1E-05");
    EXPECT_EQ(TextFormat::General(-2.25), "-2.25");
    EXPECT_EQ(TextFormat::General(0.0), "0");
}

TEST(TextFormat, CompositeTexts) {
    EXPECT_EQ(TextFormat::Format("{0}元", std::string("1.50")), "1.50元");
    EXPECT_EQ(TextFormat::Format("x{0}", int64_t{3}), "x3");
    EXPECT_EQ(TextFormat::Format("{0:F2}", 1.5), "1.50");
    EXPECT_EQ(TextFormat::Format("{00:N}", 1234.5), "1,234.50");
    EXPECT_EQ(TextFormat::Format("{0}", 2.5f), "2.5");
    EXPECT_EQ(TextFormat::Format("{1}-{0}", {int64_t{1}, std::string("a")}), "a-1");
    // A positive width pads on the left, a negative one on the right.
    EXPECT_EQ(TextFormat::Format("[{0,4}|{0,-4}]", int64_t{7}), "[   7|7   ]");
    // Doubled braces stand for literal ones, so the outer pairs become { and } around the item
    // {0}.
    EXPECT_EQ(TextFormat::Format("{{{0}}}", int64_t{7}), "{7}");
    // A text for the player never throws: items without an argument stay as written.
    EXPECT_EQ(TextFormat::Format("{1} and {x} and {0", int64_t{7}), "{1} and {x} and {0");
}

TEST(TextFormat, TimeSpansShowComponentsOnly) {
    EXPECT_EQ(TextFormat::TimeSpanSeconds(125, "mm\\:ss"), "02:05");
    // 3725 s is 1 h 2 min 5 s. Without an hour field the hour is dropped; the minutes do not grow
    // to 62.
    EXPECT_EQ(TextFormat::TimeSpanSeconds(3725, "mm\\:ss"), "02:05");
    EXPECT_EQ(TextFormat::TimeSpanSeconds(3725, "hh\\:mm\\:ss"), "01:02:05");
    EXPECT_EQ(TextFormat::TimeSpanSeconds(90000, "hh\\:mm\\:ss"), "01:00:00");  // a day and an hour
    EXPECT_EQ(TextFormat::TimeSpanSeconds(-125, "mm\\:ss"), "02:05");
    EXPECT_EQ(TextFormat::TimeSpanSeconds(60, "ss"), "00");
    EXPECT_EQ(TextFormat::TimeSpan(1500, "s\\.fff"), "1.500");
    EXPECT_EQ(TextFormat::TimeSpanSeconds(300, "'left 'mm\\:ss"), "left 05:00");
}

TEST(TextFormat, DatesUseTwelveHourClockForLowerCaseH) {
    Engine::DateTime d;
    d.year = 2026, d.month = 3, d.day = 7, d.hour = 15, d.minute = 4, d.second = 9;
    // Hour 15 becomes 03 under hh and stays 15 under HH. Midnight, hour 0, reads as 12 on the
    // short clock.
    EXPECT_EQ(TextFormat::Date(d, "yyyy-MM-dd hh:mm:ss"), "2026-03-07 03:04:09");
    EXPECT_EQ(TextFormat::Date(d, "yyyy-MM-dd HH:mm:ss"), "2026-03-07 15:04:09");
    d.hour = 0;
    EXPECT_EQ(TextFormat::Date(d, "h tt"), "12 AM");
}
