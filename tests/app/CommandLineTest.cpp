#include <gtest/gtest.h>
#include "app/CommandLine.h"
TEST(CommandLineSmoke, Empty) { EXPECT_TRUE(Game::CommandLine::Parse({}).Ok()); }
