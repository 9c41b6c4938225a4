// The hammer and the bomb as a player uses them, through the real executable: the buttons of the
// main window, taps on the board, the host's video result, and a restart.

#include "Scenario.h"

#include <algorithm>

#include "engine/core/Debug.h"

using namespace Scenario;

namespace {

// GTEST_SKIP returns from the function it stands in, so this has to be expanded in the test body
// itself; inside a helper it would leave just the helper and the test would go on.
#define NEEDS_SPAWN() \
    if (!Engine::IsDebugBuild()) GTEST_SKIP() << "spawn is a debug-build command"

const std::string kWindow = "UIRoot/root_node/layer_content/window_game_main/";
const std::string kHammer = "tap " + kWindow + "hammer/btn_skill\n";
const std::string kBomb = "tap " + kWindow + "bomb/btn_skill\n";
// The newline is a separate ordinary literal because a raw string would keep \n as two characters
// and the script line would not end there.
const std::string kVideoOver = R"(host {"action":"ad_over","jsonData":{"ad_id":"1","ad_type":"reward_video"}})" "\n";
const std::string kVideoError = R"(host {"action":"ad_error","jsonData":{"ad_id":"1","ad_type":"reward_video"}})" "\n";

// Balls of these values spread over the floor, settled, and a dump of them.
std::string BallsOnTheFloor(std::vector<int> values) {
    std::string s = "until Playing\n";
    // The balls share the width from -400 to 400: five values land 200 apart, two at the ends.
    // With one value the divisor is held at 1 instead of 0, and that ball goes to -400.
    float x = -400;
    for (int v : values) {
        s += "spawn " + std::to_string(v) + " " + std::to_string(static_cast<int>(x)) + " -600\n";
        x += 800.0f / static_cast<float>(std::max<size_t>(values.size() - 1, 1));
    }
    // The wait comes before the dump so that the positions in it are those of resting balls, which
    // a later tap can still hit.
    return s + "wait 2\ndump\n";
}

// Points into `dump`, which must outlive the result; null when no such ball is there. The list can
// also hold the waiting ball, so the value alone is not enough and the entry must be simulated
// too.
const Json* BallOf(const Json& dump, int value) {
    for (const auto& b : dump["balls"])
        if (b["value"] == value && b["simulated"]) return &b;
    return nullptr;
}

std::string TapBoard(const Json& ball) {
    return "tapboard " + std::to_string(ball["x"].get<float>()) + " " + std::to_string(ball["y"].get<float>()) + "\n";
}

bool Played(const Json& dump, const std::string& clip) {
    return std::any_of(dump["sounds"].begin(), dump["sounds"].end(), [&](const Json& s) { return s["clip"] == clip; });
}

bool Has(const Json& list, const std::string& name) {
    return std::find(list.begin(), list.end(), Json(name)) != list.end();
}

// PlayOn works because both runs use the same seed, start date and board script, so the
// coordinates read from the first are still right in the second.
class SkillRun : public GameRun {
protected:
    // The guides are over: the board is free to tap from the first frame.
    void SetUp() override {
        // The base has to go first: it creates the data folder, and WriteText does not create
        // folders.
        GameRun::SetUp();
        // Run leaves an existing settings.json alone, so these settings reach the game instead of
        // its default ones. The probe run of PlayOn has its own folder and gets the defaults.
        WriteText(Data() / "settings.json",
                  R"({"ints": {"guide_hand_finished": 1, "guide_ball_finished": 1, "first_install_pebble_ball": 1}})");
    }
    // Runs `board` once to learn where its balls settled (the runs repeat exactly), then again
    // followed by `then`, which `make` writes from that first dump.
    Result PlayOn(const std::string& board, const std::function<std::string(const Json&)>& make) {
        // The probe has a separate data folder, so what it saves does not reach the second run,
        // which is again a first start with the gift's hammer and bomb unspent.
        const Result first = Scenario::Run(_base / "probe", board);
        EXPECT_EQ(first.code, 0) << first.log;
        if (first.dumps.empty()) return first;
        // The board script is repeated whole, so dump 0 of the result is the settled board again
        // and the dumps asked for by `make` start at 1.
        return Play(board + make(first.Last()));
    }
};

}  // namespace

TEST_F(SkillRun, TheHammerHoversWithItsPromptThenSmashesTheTappedBallAndSpendsOne) {
    NEEDS_SPAWN();
    // Four dumps follow: the settled board, the hammer up, the moment after the tap, and 2.5
    // seconds later. The ball's removal is checked in the last one, while the count and the sound
    // are checked right at the tap.
    const Result r = PlayOn(BallsOnTheFloor({8, 16}), [](const Json& d) {
        return kHammer + "dump\n" + TapBoard(*BallOf(d, 16)) + "dump\nwait 2.5\ndump\n";
    });
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 4u);
    const Json& before = r.dumps[0];
    EXPECT_EQ(before["skill"], "None");
    EXPECT_EQ(before["user"]["hammerNum"], 1) << "the first start's gift";
    const Json& up = r.dumps[1];
    EXPECT_EQ(up["skill"], "Hammer");
    EXPECT_TRUE(Has(up["popups"], "popup_prompt")) << up.dump();
    EXPECT_TRUE(Played(up, "sfx_hammer_bg"));
    EXPECT_EQ(up["user"]["hammerNum"], 1) << "not spent while it hovers";
    const Json& struck = r.dumps[2];
    EXPECT_EQ(struck["skill"], "None");
    EXPECT_TRUE(Played(struck, "sfx_hammer"));
    EXPECT_EQ(struck["user"]["hammerNum"], 0);
    const Json& after = r.dumps[3];
    EXPECT_EQ(BallOf(after, 16), nullptr) << "smashed";
    EXPECT_NE(BallOf(after, 8), nullptr) << "the other ball stays";
    // Compared by uid, since a new waiting ball could have the same value.
    EXPECT_EQ(after["curBall"]["uid"], before["curBall"]["uid"]) << "the waiting ball stays";
    EXPECT_FALSE(Has(after["popups"], "popup_prompt")) << "the prompt closed itself";
}

TEST_F(SkillRun, AHammerTapOnTheWaitingBallOrOnNothingHitsNothingAndSpendsNothing) {
    NEEDS_SPAWN();
    const Result r = PlayOn(BallsOnTheFloor({8, 16}), [](const Json& d) {
        // Two tries with one hammer: first on the waiting ball, then at (0, -200), between the
        // balls spawned at -400 and 400. The second try needs the first to have spent nothing.
        return kHammer + TapBoard(d["curBall"]) + "dump\nwait 1.5\n" + kHammer + "tapboard 0 -200\ndump\nwait 1.5\ndump\n";
    });
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 4u);
    for (size_t i = 1; i < r.dumps.size(); ++i) {
        SCOPED_TRACE(i);
        const Json& d = r.dumps[i];
        EXPECT_EQ(d["skill"], "None") << "the release put the hammer away";
        EXPECT_EQ(d["user"]["hammerNum"], 1);
        EXPECT_FALSE(Played(d, "sfx_hammer"));
        EXPECT_NE(BallOf(d, 8), nullptr);
        EXPECT_NE(BallOf(d, 16), nullptr);
        EXPECT_EQ(d["curBall"]["uid"], r.dumps[0]["curBall"]["uid"]);
    }
}

TEST_F(SkillRun, TwoBallsOneWaitingTheBombRemovesTheRestingOneAndSpendsOne) {
    NEEDS_SPAWN();
    // The bomb is not aimed, so no probe run is needed to learn coordinates and the board is
    // played once.
    const Result r = Play(BallsOnTheFloor({32}) + kBomb + "dump\nwait 2\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[1]["skill"], "Bomb");
    // The bomb is spent at the press, while its skill is still running; the hammer is spent when
    // it strikes.
    EXPECT_EQ(r.dumps[1]["user"]["bombNum"], 0);
    EXPECT_TRUE(Played(r.dumps[1], "sfx_bomb"));
    const Json& after = r.dumps[2];
    EXPECT_EQ(after["skill"], "None");
    EXPECT_EQ(BallOf(after, 32), nullptr);
    ASSERT_EQ(after["balls"].size(), 1u) << after.dump();
    EXPECT_EQ(after["balls"][0]["uid"], r.dumps[0]["curBall"]["uid"]) << "only the waiting ball is left";
}

TEST_F(SkillRun, FiveBallsTheBombRemovesThreeAndAVideoWithNoneLeftGrantsOneThroughTheRewardPopup) {
    NEEDS_SPAWN();
    // Keeps "UIRoot/root_node/" from the window's path and goes down the popup layer instead.
    const std::string reward = kWindow.substr(0, kWindow.find("layer_content")) + "layer_popup/popup_reward_props/root/";
    // An inspect prints a JSON line as well, so it takes an index among the dumps: 0 board, 1
    // after the bomb, 2 after a press with none left, 3 after the failed video, 4 the popup, 5 its
    // number, 6 after the reward button, 7 after the repeated answer.
    const Result r = Play(BallsOnTheFloor({4, 8, 16, 32, 64}) + kBomb + "wait 2\ndump\n" + kBomb + "dump\n" + kVideoError +
                          "dump\n" + kBomb + kVideoOver + "wait 0.5\ndump\ninspect " + reward + "txt_num\ntap " + reward +
                          "btn_reward\nwait 1\ndump\n" + kVideoOver + "wait 0.5\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 8u) << r.out;
    const Json& thrown = r.dumps[1];
    int left = 0;
    // Each value was spawned once, so counting the values still present counts the balls: 5 - 3 =
    // 2.
    for (int v : {4, 8, 16, 32, 64}) left += BallOf(thrown, v) ? 1 : 0;
    EXPECT_EQ(left, 2) << "three distinct balls went";
    EXPECT_EQ(thrown["curBall"]["uid"], r.dumps[0]["curBall"]["uid"]) << "never the waiting one";
    EXPECT_EQ(thrown["user"]["bombNum"], 0);
    // With none left a press only asks for a video; a failed one grants nothing.
    EXPECT_EQ(r.dumps[2]["skill"], "None");
    // The bomb already sounded before dump 1, so this also relies on a dump not listing sounds
    // from before the previous one.
    EXPECT_FALSE(Played(r.dumps[2], "sfx_bomb"));
    EXPECT_FALSE(Has(r.dumps[2]["popups"], "popup_reward_props"));
    EXPECT_FALSE(Has(r.dumps[3]["popups"], "popup_reward_props"));
    EXPECT_TRUE(Has(r.dumps[4]["popups"], "popup_reward_props")) << r.dumps[4].dump();
    EXPECT_EQ(r.dumps[5]["text"], "+1");
    EXPECT_EQ(r.dumps[6]["user"]["bombNum"], 1);
    EXPECT_FALSE(Has(r.dumps[6]["popups"], "popup_reward_props"));
    EXPECT_FALSE(Has(r.dumps[7]["popups"], "popup_reward_props")) << "the same video's answer again earns nothing";
}

TEST_F(SkillRun, TheCountsComeBackAfterARestartAndTheButtonsShowThem) {
    NEEDS_SPAWN();
    const std::string buttons = "inspect " + kWindow + "hammer\ninspect " + kWindow + "bomb\n";
    // The gift's hammer and bomb are spent, then a video earns a bomb.
    const Result first = PlayOn(BallsOnTheFloor({4, 8, 16, 32, 64}), [](const Json& d) {
        // The third skill press finds no bomb left and asks for the video. The popup is then left
        // through btn_close, not btn_reward, and the bomb must be granted all the same.
        return kHammer + TapBoard(*BallOf(d, 8)) + "wait 1.5\n" + kBomb + "wait 2\n" + kBomb + kVideoOver +
               "wait 0.5\ntap UIRoot/root_node/layer_popup/popup_reward_props/root/btn_close\nwait 1\ndump\nquit\n";
    });
    ASSERT_EQ(first.code, 0) << first.log;
    ASSERT_FALSE(first.dumps.empty());
    EXPECT_EQ(first.Last()["user"]["hammerNum"], 0);
    EXPECT_EQ(first.Last()["user"]["bombNum"], 1) << "the video's";
    // Play uses the same data folder as the run before, so this start reads what that run saved.
    const Result again = Play("until Playing\ndump\n" + buttons);
    ASSERT_EQ(again.code, 0) << again.log;
    ASSERT_EQ(again.dumps.size(), 3u);
    EXPECT_EQ(again.dumps[0]["user"]["hammerNum"], 0) << "the same day gives no second gift";
    EXPECT_EQ(again.dumps[0]["user"]["bombNum"], 1);
    // Looks at direct children, unlike FindNamed, and returns a reference into the dump. For an
    // unknown name it gives a static null, and reading a member of that const null throws, which
    // fails the test.
    auto part = [](const Json& node, const std::string& name) -> const Json& {
        for (const auto& c : node["children"])
            if (c["name"] == name) return c;
        static const Json none;
        return none;
    };
    // With a count of 0 the button shows the video icon in place of the number; with 1, as for the
    // bomb below, it is the other way round.
    const Json& hammer = again.dumps[1];
    EXPECT_EQ(part(hammer, "icon_tv")["active"], true);
    EXPECT_EQ(part(hammer, "num_bg")["active"], false);
    const Json& bomb = again.dumps[2];
    EXPECT_EQ(part(bomb, "num_bg")["active"], true);
    EXPECT_EQ(part(bomb, "icon_tv")["active"], false);
    EXPECT_EQ(part(part(bomb, "num_bg"), "txt_skill_num")["text"], "x1");
}
