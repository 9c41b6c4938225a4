#include <gtest/gtest.h>

#include "scenario/Scenario.h"

namespace Scenario {
namespace {

class HostSim : public GameRun {};

TEST_F(HostSim, TheMoneyIsTheHostsBalance) {
    const Result r = Play("until Playing\nwait 1\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_EQ(r.Last()["money"], 0.0) << r.log;
}

}  // namespace
}  // namespace Scenario
