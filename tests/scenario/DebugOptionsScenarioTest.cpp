// The debug console's options driven through the real executable with `option`, as a tester
// presses them: the ball in hand, instant win and lose, the physics parameters kept across a
// restart, the stub's switches, the injected offer, and the lines that fail.

#include "Scenario.h"

#include "engine/core/Debug.h"

using namespace Scenario;

namespace {

// A macro and not a function, because GTEST_SKIP returns from the function it is written in:
// inside a helper it would leave only the helper, and the test would go on in a build without the
// command.
#define NEEDS_OPTIONS() \
    if (!Engine::IsDebugBuild()) GTEST_SKIP() << "option is a debug-build command"

// The reference points into dump, so the Result that owns the dump has to outlive it.
const Json& Physics(const Json& dump) { return dump["physics"]; }

size_t Find(const std::string& log, const std::string& text, size_t from = 0) { return log.find(text, from); }

}  // namespace

TEST_F(GameRun, OptionChangesTheBallInHandAndDoesNothingWithoutOne) {
    NEEDS_OPTIONS();
    // Three dump lines give four results, because option with a name and no value reports the
    // stored value as a dump of its own. That puts the report at index 0, the changed ball at 1,
    // the empty hand at 2 and the next ball at 3.
    const Result r = Play(
        "until Playing\n"
        "wait 1\n"  // the first ball has come in
        "option DebugBallValue 1024\n"
        "option DebugBallValue\n"
        "option DebugChangeBallValue\n"
        "wait 0.5\n"  // the ball shrinks, changes and grows back
        "dump\n"
        "drop 0\n"  // the next ball is still entering: nothing is in hand
        "option DebugChangeBallValue\n"
        "dump\n"
        "wait 2\n"
        "dump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_EQ(r.dumps[0], (Json{{"option", "DebugBallValue"}, {"value", 1024}}));
    ASSERT_TRUE(r.dumps[1]["curBall"].is_object()) << r.dumps[1].dump();
    EXPECT_EQ(r.dumps[1]["curBall"]["value"], 1024);
    EXPECT_TRUE(r.dumps[2]["curBall"].is_null()) << r.dumps[2].dump();
    EXPECT_NE(Find(r.log, "DebugChangeBallValue: no ball in hand; nothing done"), std::string::npos) << r.log;
    // The dropped 1024 is the only one: the next ball came in as drawn.
    ASSERT_TRUE(r.dumps[3]["curBall"].is_object()) << r.dumps[3].dump();
    EXPECT_NE(r.dumps[3]["curBall"]["value"], 1024);
    int big = 0;
    // Each comparison adds 0 or 1, so big counts the balls worth 1024; two would mean that another
    // ball was changed as well.
    for (const auto& b : r.dumps[3]["balls"]) big += b["value"] == 1024;
    EXPECT_EQ(big, 1) << r.dumps[3].dump();
}

TEST_F(GameRun, OptionInstantWinLeadsToTheNextLevelAsTheLevelFlowDoes) {
    NEEDS_OPTIONS();
    // Nothing taps the success window, so reaching level 2 shows that the level flow goes on by
    // itself after the forced win. The second press comes right after the first dump, while the
    // state is still Win.
    const Result r = Play(
        "until Playing\n"
        "option DebugGameWin\n"
        "dump\n"
        "option DebugGameWin\n"  // a second press while the level is being left changes nothing
        "until Playing 20\n"
        "dump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["state"], "Win");
    EXPECT_EQ(r.dumps[0]["popups"], Json::array({"window_success"}));
    EXPECT_TRUE(r.dumps[0]["curBall"].is_null()) << "the waiting ball went back to the pool";
    EXPECT_EQ(r.dumps[1]["level"], 2);
    EXPECT_EQ(r.dumps[1]["popups"], Json::array());
    EXPECT_NE(Find(r.log, "already being left; no debug win"), std::string::npos) << r.log;
    // The win saved the record before the level advanced.
    EXPECT_TRUE(std::filesystem::exists(SaveFile()));
}

TEST_F(GameRun, OptionInstantLoseSweepsTheBoardAndStartsAgainAtLevelOne) {
    NEEDS_OPTIONS();
    // The win comes first so that the loss happens on level 2; lost on level 1, the return to
    // level 1 would prove nothing. The dump right after the press already says Lose, the failure
    // window is looked for four seconds later, and the tap on btn_again starts the new game.
    const Result r = Play(
        "until Playing\n"
        "option DebugGameWin\n"
        "until Playing 20\n"
        "option DebugGameLose\n"
        "dump\n"
        "wait 4\n"
        "dump\n"
        "tap UIRoot/root_node/layer_popup/window_failure/root/btn_again\n"
        "until Playing 20\n"
        "dump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[0]["state"], "Lose");
    EXPECT_EQ(r.dumps[0]["level"], 2);
    EXPECT_EQ(r.dumps[1]["popups"], Json::array({"window_failure"}));
    EXPECT_EQ(r.dumps[2]["level"], 1);
    EXPECT_EQ(r.dumps[2]["user"]["level"], 1);
    EXPECT_EQ(r.dumps[2]["user"]["score"], 0);
}

TEST_F(GameRun, OptionGravityScaleIsKeptAcrossARestartUntilTheDefaultsAreRestored) {
    NEEDS_OPTIONS();
    // Both values differ from the defaults, 10 against 4 and 0.9 against 0.45, so the next run
    // cannot pass by falling back to them. The runs of one test share their data folder, which is
    // how the second sees what the first stored.
    const Result first = Play("until Playing\noption GravityScale 10\noption BallBounce 0.9\ndump\n");
    ASSERT_EQ(first.code, 0) << first.log;
    EXPECT_EQ(Physics(first.Last())["gravityScale"], 10.0);
    EXPECT_EQ(Physics(first.Last())["ballBounce"], 0.9);

    const Result second = Play("until Playing\ndump\noption ResetAllPhysicParams\ndump\n");
    ASSERT_EQ(second.code, 0) << second.log;
    ASSERT_EQ(second.dumps.size(), 2u);
    EXPECT_EQ(Physics(second.dumps[0])["gravityScale"], 10.0) << "the controller saved it";
    EXPECT_EQ(Physics(second.dumps[0])["ballBounce"], 0.9);
    // The whole object is compared, so a parameter added to the dump has to be added here too. The
    // match is exact: the dump must write 0.45, not the 0.449999988 that a float widened to double
    // would give.
    EXPECT_EQ(Physics(second.dumps[1]),
              (Json{{"groundFriction", 1.0}, {"groundBounce", 0.0}, {"ballFriction", 0.2}, {"ballBounce", 0.45},
                    {"gravityScale", 4.0}}));

    const Result third = Play("until Playing\ndump\n");
    ASSERT_EQ(third.code, 0) << third.log;
    EXPECT_EQ(Physics(third.Last()), Physics(second.dumps[1])) << "the defaults were saved too";
}

TEST_F(GameRun, OptionsThatNeedTheControllerDoNothingBeforeThereIsOne) {
    NEEDS_OPTIONS();
    // The first line runs before the first frame: the options exist, the controller does not.
    const Result r = Play("option GravityScale 10\noption DebugGameWin\noption DebugChangeBallValue\ndump\nuntil Playing\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_TRUE(r.dumps[0]["state"].is_null());
    // Still the default: the refused 10 is neither applied nor held back for the controller, as
    // the dump taken in Playing below confirms with 4.0 again.
    EXPECT_EQ(Physics(r.dumps[0])["gravityScale"], 4.0);
    for (const char* member : {"GravityScale", "DebugGameWin", "DebugChangeBallValue"})
        EXPECT_NE(Find(r.log, std::string("DebugOptions: ") + member + ": there is no game controller yet; nothing done"),
                  std::string::npos)
            << member << "\n" << r.log;
    EXPECT_EQ(r.dumps[1]["state"], "Playing");
    EXPECT_EQ(Physics(r.dumps[1])["gravityScale"], 4.0);
}

TEST_F(GameRun, OptionReport2048CountsOneMore) {
    NEEDS_OPTIONS();
    const Result r = Play("until Playing\ndump\noption DebugReport2048\nframes 2\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[1]["user"]["totalGoalNum"], r.dumps[0]["user"]["totalGoalNum"].get<int>() + 1);
}

TEST_F(GameRun, OptionSwitchesWriteTheirLinesAndTheOfferGoesThroughVendor) {
    NEEDS_OPTIONS();
    const Result r = Play(
        "until Playing\n"
        "option DebugGuideSwitchOff\n"
        "option DebugGuideSwitchOn\n"
        "option DebugFloatAdSwitchOff\n"
        "option DebugFloatAdSwitchOn\n"
        "option DebugTaskSwitchOff\n"
        "option DebugTaskSwitchOn\n"
        "option DebugSendRedpacketData\n"
        "dump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    size_t at = 0;
    for (const char* line : {"引导开关: <color=orange>OFF</color>", "引导开关: <color=#88ff00>ON</color>",
                             "浮层广告: <color=orange>OFF</color>", "浮层广告: <color=#88ff00>ON</color>",
                             "[Vendor] GetJSON: {\"action\":\"redpacket_config\"", "[Vendor] 读取ACTION: redpacket_config"}) {
        // Searching from the last match makes the order part of the test: an ON line written
        // before its OFF line is not found. The assertion ends the loop at the first miss, because
        // a search from npos finds nothing and would blame the later lines as well.
        at = Find(r.log, line, at);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << r.log;
    }
    EXPECT_EQ(r.Last()["state"], "Playing");
}

TEST_F(GameRun, AnOptionLineThatCannotRunFailsTheScript) {
    NEEDS_OPTIONS();
    // A value that is not a finite number stops the script before it starts.
    const Result bad = Play("until Playing\noption GravityScale nan\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.log.find("plumory: script line 2: option needs a number (or true or false) for VALUE, got 'nan'"),
              std::string::npos)
        << bad.log;
    // Checked before the cases below use the same data folder, because a script that had played
    // there could leave a save file and hide the answer.
    EXPECT_FALSE(std::filesystem::exists(SaveFile())) << "nothing ran";
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"option Nope", "plumory: script line 2: option: no option is named 'Nope'\n"},
        {"option GravityScale 11", "plumory: script line 2: option: GravityScale takes 1 to 10, got 11 (out of range)\n"},
        {"option DebugBallValue 2048", "plumory: script line 2: option: DebugBallValue takes 2 to 1024, got 2048 (out of range)\n"},
        {"option DebugBallValue 4.5", "plumory: script line 2: option: DebugBallValue takes a whole number, got 4.5\n"},
        {"option DebugGameWin 1", "plumory: script line 2: option: DebugGameWin is a button and takes no value\n"},
    };
    for (const Case& c : cases) {
        const Result r = Play("until Playing\n" + std::string(c.line) + "\ndump\n");
        EXPECT_EQ(r.code, 2) << c.line;
        EXPECT_NE(r.log.find(c.reason), std::string::npos) << c.line << "\n" << r.log;
        EXPECT_TRUE(r.dumps.empty()) << c.line << ": nothing runs after the failing line";
    }
}

TEST_F(GameRun, KeyNeedsTheWindow) {
    // No skip here: the command has to be refused in release builds as well, without a game having
    // been waited for.
    const Result r = Play("key F1\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.log.find("plumory: script line 1: key needs the window; this run is headless"), std::string::npos) << r.log;
}
