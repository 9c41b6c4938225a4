/*
 * Fixes which argument lists CommandLine::Parse accepts, what it stores for them and how it words
 * its refusals. Each list is parsed on its own and gives a result with options and an error text,
 * so the cases do not depend on each other. The tables of bad input search for a part of the
 * error, which lets a message say more than the table does, such as the value it got.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using Game::CommandLine;

TEST(CommandLine, GoodArguments) {
    auto r = CommandLine::Parse({"--headless", "--frames", "120", "--seed=42", "--data-dir", "/tmp/p"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.dataDir, "/tmp/p");
    EXPECT_FALSE(r.options.help);

    // The size is width first: 1536 wide and 2048 high. A screenshot together with a frame count
    // is fine here because neither --headless nor --script is given.
    auto shot = CommandLine::Parse({"--screen", "1536x2048", "--screenshot", "out.png", "--frames", "5"});
    ASSERT_TRUE(shot.Ok()) << shot.error;
    EXPECT_EQ(shot.options.screenWidth, 1536);
    EXPECT_EQ(shot.options.screenHeight, 2048);
    EXPECT_EQ(shot.options.screenshot, "out.png");

    EXPECT_TRUE(CommandLine::Parse({}).Ok());
    // This is 2^64 - 1, the largest unsigned 64-bit number. The table below has the number one
    // higher, which must be refused and not wrap round to 0.
    EXPECT_TRUE(CommandLine::Parse({"--seed", "18446744073709551615"}).Ok());
}

TEST(CommandLine, BadArgumentsNameTheFlag) {
    // Whole numbers are plain digits: an exponent, an empty text and a minus sign are all refused.
    // The screen size needs both halves, and 99999 shows that the width has an upper limit too.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "1e3"}, "--frames needs a whole number"},
        {{"--frames", ""}, "--frames needs a whole number"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--data-dir="}, "--data-dir needs a folder"},
        {{"--version=2"}, "--version takes no value"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--screen", "1080x"}, "--screen needs WIDTHxHEIGHT"},
        {{"--screen", "99999x100"}, "--screen needs WIDTHxHEIGHT"},
        {{"--screenshot", "a.png", "--headless"}, "--screenshot needs the window"},
    };
    for (const auto& [args, message] : cases) {
        auto r = CommandLine::Parse(args);
        // The first argument labels the failure, so a list in this table must not be empty.
        EXPECT_FALSE(r.Ok()) << args[0];
        EXPECT_NE(r.error.find(message), std::string::npos) << "got: " << r.error;
    }
}

TEST(CommandLine, ScriptAndNow) {
    // A leap day in its last second, to reach the upper edge of day, hour, minute and second. The
    // same day in 2023 is in the bad list.
    auto r = CommandLine::Parse({"--headless", "--script", "-", "--now=2024-02-29T23:59:59"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.options.script, "-");
    // An ASSERT, because the lines below read through the optional and must not run when it is
    // empty.
    ASSERT_TRUE(r.options.now);
    EXPECT_EQ(r.options.now->year, 2024);
    EXPECT_EQ(r.options.now->month, 2);
    EXPECT_EQ(r.options.now->day, 29);
    EXPECT_EQ(r.options.now->hour, 23);
    EXPECT_EQ(r.options.now->minute, 59);
    EXPECT_EQ(r.options.now->second, 59);
    // Reading the script from "-" does not switch interactive mode on by itself.
    EXPECT_FALSE(r.options.interactive);
    // --interactive comes before the --headless it needs, so what options need of each other
    // cannot depend on their order.
    EXPECT_TRUE(CommandLine::Parse({"--script", "-", "--interactive", "--headless"}).options.interactive);

    // The dates fail for different reasons: a day that does not exist, a space for the T, month
    // 13, hour 24, no seconds. "+026" is as long as a real year, so counting characters would not
    // catch it. Interactive mode needs both --headless and a script from "-", and a script file
    // will not do.
    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"--now", "2023-02-29T10:00:00"}, "--now needs a local date-time like 2026-12-23T10:00:00, got '2023-02-29T10:00:00'"},
        {{"--now", "2026-12-23 10:00:00"}, "--now needs a local date-time"},
        {{"--now", "2026-13-01T10:00:00"}, "--now needs a local date-time"},
        {{"--now", "2026-12-23T24:00:00"}, "--now needs a local date-time"},
        {{"--now", "2026-12-23T10:00"}, "--now needs a local date-time"},
        {{"--now", "+026-12-23T10:00:00"}, "--now needs a local date-time"},
        {{"--now"}, "--now needs a value"},
        {{"--script"}, "--script needs a value"},
        {{"--script="}, "--script needs a file"},
        {{"--script", "s.txt", "--frames", "3"}, "--frames cannot be used with --script"},
        {{"--script", "s.txt", "--screenshot", "a.png"}, "--screenshot cannot be used with --script"},
        {{"--headless", "--interactive"}, "--interactive needs --script -"},
        {{"--headless", "--script", "s.txt", "--interactive"}, "--interactive needs --script -"},
        {{"--script", "-", "--interactive"}, "--interactive needs --headless"},
        {{"--headless", "--script", "-", "--interactive=1"}, "--interactive takes no value"},
    };
    for (const auto& [args, message] : bad) {
        auto result = CommandLine::Parse(args);
        EXPECT_FALSE(result.Ok()) << args[0];
        EXPECT_NE(result.error.find(message), std::string::npos) << "got: " << result.error;
    }
}
