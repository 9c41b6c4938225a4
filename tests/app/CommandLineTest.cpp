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

    auto shot = CommandLine::Parse({"--screen", "1536x2048", "--screenshot", "out.png", "--frames", "5"});
    ASSERT_TRUE(shot.Ok()) << shot.error;
    EXPECT_EQ(shot.options.screenWidth, 1536);
    EXPECT_EQ(shot.options.screenHeight, 2048);
    EXPECT_EQ(shot.options.screenshot, "out.png");

    EXPECT_TRUE(CommandLine::Parse({}).Ok());
    EXPECT_TRUE(CommandLine::Parse({"--seed", "18446744073709551615"}).Ok());
}

TEST(CommandLine, BadArgumentsNameTheFlag) {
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
        EXPECT_FALSE(r.Ok()) << args[0];
        EXPECT_NE(r.error.find(message), std::string::npos) << "got: " << r.error;
    }
}
