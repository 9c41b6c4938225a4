// The information panels of the main window take touches: a tap on one is a tap on the panel, not
// a drop, at every screen shape.

#include "Scenario.h"

using namespace Scenario;

namespace {

// Each screen size is one run of a single script, which dumps the game before any tap and again a
// second after each panel tap. The first dump is the baseline: the later ones must show the ball
// with the same uid still waiting.
class PanelTouch : public GameRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(PanelTouch, ATapOnAnInformationPanelLeavesTheWaitingBallInPlace) {
    const std::string window = "UIRoot/root_node/layer_content/window_game_main/";
    const char* panels[] = {"top/target_bubble_node", "top/withdrawal/money_bg", "right/goal", "bottom/luckydraw"};
    // The baseline comes before the loop, so panel i is judged by dump i + 1, and four panels need
    // five dumps.
    std::string script = "until Playing\nwait 1\ndump\n";
    for (const char* panel : panels) script += "tap " + window + panel + "\nwait 1\ndump\n";
    auto args = DefaultArgs();
    args.insert(args.end(), {"--screen", GetParam()});
    const Result r = Play(script, args);
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), std::size(panels) + 1) << r.out;
    const Json& before = r.dumps[0]["curBall"];
    ASSERT_TRUE(before.is_object()) << "a ball waits at the top: " << r.dumps[0].dump();
    for (size_t i = 0; i < std::size(panels); ++i) {
        SCOPED_TRACE(panels[i]);
        const Json& after = r.dumps[i + 1];
        ASSERT_TRUE(after["curBall"].is_object()) << after.dump();
        EXPECT_EQ(after["curBall"]["uid"], before["uid"]) << "the same ball still waits";
        EXPECT_FALSE(after["curBall"]["simulated"].get<bool>());
        // The one entry allowed is the waiting ball itself.
        EXPECT_EQ(after["balls"].size(), 1u) << "nothing was dropped";
    }
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so these sizes can
// serve as names unchanged.
INSTANTIATE_TEST_SUITE_P(Shapes, PanelTouch, ::testing::Values("1080x2340", "1080x2400", "1536x2048", "1080x1920", "1080x2160"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
