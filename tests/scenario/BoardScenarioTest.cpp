// The board as a player meets it, driven through the real executable: the first ball, merges,
// a chain, winning, losing, and a repeatable run.

#include "Scenario.h"

#include <algorithm>
#include <map>

#include "engine/core/Debug.h"

using namespace Scenario;

namespace {

// Just above resting on the floor (or on a column `below` units high).
float Rest(int value, float below = 0) { return FloorTop() + below + Radius(value); }

// Numbers are written with six decimals, and the closing newline lets the commands be joined with
// plus signs.
std::string Spawn(int value, float x, float y) {
    return "spawn " + std::to_string(value) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string Repeat(const std::string& lines, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += lines;
    return out;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and the test would run on.
#define NEEDS_SPAWN() \
    if (!Engine::IsDebugBuild()) GTEST_SKIP() << "spawn is a debug-build command"

}  // namespace

TEST_F(GameRun, TheFirstBallOfAnEmptyBoardIsTheLevelsFirstDropValue) {
    const Result r = Play("until Playing\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 1u);
    const Json& d = r.Last();
    EXPECT_EQ(d["state"], "Playing");
    EXPECT_EQ(d["level"], 1);
    ASSERT_TRUE(d["curBall"].is_object()) << d.dump();
    // The expected value is read from the game's own configuration, so a change of the level data
    // does not break the test.
    EXPECT_EQ(d["curBall"]["value"], GameConfig()["levels"]["datas"][0]["dropValues"][0]);
    EXPECT_FALSE(d["curBall"]["simulated"]);
    // The waiting ball is reported as curBall and does not count as part of the board.
    EXPECT_TRUE(Board(d).empty());
    EXPECT_EQ(d["windows"], Json::array({"window_game_main"}));
}

TEST_F(GameRun, TwoEqualBallsTouchingMergeIntoTheLowerOne) {
    NEEDS_SPAWN();
    // The upper one sits to the right, leaning on the lower one.
    const Result r = Play("until Playing\n" + Spawn(2, 0, Rest(2)) + Spawn(2, 60, Rest(2) + 45) +
                          "frames 3\ndump\nwait 1.5\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u);
    // Three frames on, the pair is merging: the upper ball goes into the lower one.
    const Json* staying = nullptr;
    const Json* going = nullptr;
    // The loop takes references because the two pointers must point into r.dumps, which outlives
    // it; a copied element would be gone after its pass.
    for (const auto& b : r.dumps[0]["balls"]) {
        if (b["willDisposed"]) going = &b;  // its physics is off while it merges away
        else if (b["simulated"]) staying = &b;
    }
    ASSERT_TRUE(staying && going) << r.dumps[0].dump();
    // The lower ball was spawned at 0 and the upper one at 60, so x tells which of the two
    // survived.
    EXPECT_NEAR((*staying)["x"].get<float>(), 0, 5) << "the lower ball stays";
    EXPECT_GT((*going)["x"].get<float>(), 10) << "the upper ball joins it";
    const auto after = Board(r.dumps[1]);
    // 1.5 s later the pair has become a single ball of the doubled value, 2 + 2 = 4.
    ASSERT_EQ(after.size(), 1u) << r.dumps[1].dump();
    EXPECT_EQ(after[0]["value"], 4);
    EXPECT_EQ(r.dumps[1]["state"], "Playing") << "4 is not level 1's target";
}

TEST_F(GameRun, AChainOfThreePlaysRisingMergePitchesAndAddsItsScoreOnce) {
    NEEDS_SPAWN();
    // Level 3 aims at 32, so a chain up to 16 wins nothing.
    WriteText(SaveFile(), R"({"uid":null,"userName":"User01","level":3,"score":0,"bombNum":0,"hammerNum":0,)"
                          R"("luckydrawScore":150,"userLevel":0,"userLevelExp":0,"totalGoalNum":0,"balls":[]})");
    // A column 8, 4, 2 on the floor and a 2 falling onto it.
    const float r8 = 2 * Radius(8), r4 = 2 * Radius(4), r2 = 2 * Radius(2);
    // Each resting height adds up the diameters below it, and the last ball starts 200 higher so
    // that it falls. 2 and 2 give 4, that 4 and the waiting 4 give 8, and both 8s give 16: three
    // merges. Forty dumps a tenth of a second apart then follow the chain for four seconds.
    const Result r = Play("until Playing\ndump\n" + Spawn(8, 0, Rest(8)) + Spawn(4, 0, Rest(4, r8)) +
                          Spawn(2, 0, Rest(2, r8 + r4)) + Spawn(2, 0, Rest(2, r8 + r4 + r2) + 200) +
                          Repeat("wait 0.1\ndump\n", 40));
    ASSERT_EQ(r.code, 0) << r.log;
    // One dump before the balls are spawned and forty after.
    ASSERT_EQ(r.dumps.size(), 41u);
    EXPECT_EQ(r.dumps[0]["level"], 3);
    std::vector<float> pitches;
    std::vector<int> scores;
    size_t lastMerge = 0, scoreChange = 0;
    for (size_t i = 0; i < r.dumps.size(); ++i) {
        const Json& d = r.dumps[i];
        for (const auto& s : d["sounds"])
            if (s["clip"] == "sfx_merge") {
                // The comparison below is exact, so it also relies on a merge sound appearing in
                // one dump and not being repeated in the next.
                pitches.push_back(s["pitch"]);
                lastMerge = i;
            }
        // A score is noted when it differs from the last one noted. The first entry is the
        // starting score, so two entries mean a single change, and scoreChange ends as the index
        // of that change.
        if (scores.empty() || scores.back() != d["score"]) {
            scores.push_back(d["score"]);
            scoreChange = i;
        }
    }
    EXPECT_EQ(pitches, (std::vector<float>{1.0f, 1.1f, 1.2f}));
    ASSERT_EQ(scores.size(), 2u) << "one change of the score";
    EXPECT_GT(scores[1], scores[0]);
    // Strictly greater: the score has to appear in a later dump than the third merge sound.
    EXPECT_GT(scoreChange, lastMerge) << "the chain's score lands after its last merge";
    const auto left = Board(r.Last());
    ASSERT_EQ(left.size(), 1u) << r.Last().dump();
    EXPECT_EQ(left[0]["value"], 16);
}

TEST_F(GameRun, TheTargetMergeWinsAndTheNextLevelStartsWithTheBallsLeft) {
    NEEDS_SPAWN();
    // The two 4s merge into the 8 that wins the level. The 2 lies 300 to the side, out of their
    // way, and serves to show what is carried over.
    const Result r = Play("until Playing\n" + Spawn(2, -300, Rest(2)) + Spawn(4, 0, Rest(4)) +
                          Spawn(4, 0, Rest(4, 2 * Radius(4)) + 20) + "until Win 5\ndump\nuntil Playing 20\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["state"], "Win");
    EXPECT_EQ(r.dumps[0]["level"], 1);
    const Json& next = r.dumps[1];
    EXPECT_EQ(next["level"], 2);
    // Counts the balls by value, so the check does not depend on their order or place.
    std::map<int, int> values;
    for (const auto& b : Board(next)) ++values[b["value"].get<int>()];
    EXPECT_EQ(values, (std::map<int, int>{{2, 1}, {8, 1}})) << next.dump();
}

TEST_F(GameRun, ABallAboveTheDeadLineLosesAndLevelOneRestartsEmpty) {
    NEEDS_SPAWN();
    // Starting at level 2 makes the return to level 1 visible.
    WriteText(SaveFile(), R"({"uid":null,"userName":"User01","level":2,"score":0,"bombNum":0,"hammerNum":0,)"
                          R"("luckydrawScore":150,"userLevel":0,"userLevelExp":0,"totalGoalNum":0,"balls":[]})");
    // The 4 appears at a height of 900, above the dead line. The three dumps show the loss itself,
    // the failure window once it has had time to open, and the board after the button was tapped.
    const Result r = Play("until Playing\ndrop -200\n" + Spawn(4, 300, 900) +
                          "until Lose 5\ndump\nwait 3\ndump\n"
                          "tap UIRoot/root_node/layer_popup/window_failure/root/btn_again\n"
                          "until Playing 20\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[0]["state"], "Lose");
    EXPECT_EQ(r.dumps[0]["level"], 2);
    EXPECT_EQ(r.dumps[1]["popups"], Json::array({"window_failure"}));
    const Json& restart = r.dumps[2];
    EXPECT_EQ(restart["level"], 1);
    EXPECT_TRUE(Board(restart).empty()) << restart.dump();
    EXPECT_EQ(restart["popups"], Json::array());
    // The player record has to be reset along with the board, or the next start would bring back
    // the lost game.
    EXPECT_EQ(restart["user"]["level"], 1);
    EXPECT_EQ(restart["user"]["balls"], Json::array());
}

TEST_F(GameRun, AFixedSeedAndScriptEndInTheSameDump) {
    std::string drops;
    // Ten drops with the same pauses; both runs get the identical script.
    for (const int x : {-300, 0, 250, -120, 120, 0, -250, 300, 60, -60}) drops += "drop " + std::to_string(x) + "\nwait 0.3\n";
    const std::string script = "until Playing\n" + drops + "wait 2\ndump\n";
    const Result first = Play(script);
    // The first run may leave a save behind. Removing the data makes the second one start from
    // nothing too.
    std::filesystem::remove_all(Data());
    const Result second = Play(script);
    ASSERT_EQ(first.code, 0) << first.log;
    ASSERT_EQ(second.code, 0) << second.log;
    ASSERT_EQ(first.dumps.size(), 1u);
    // The whole output is compared and not just the final dump, so a difference anywhere in the
    // run is caught.
    EXPECT_EQ(first.out, second.out);
    // Two empty boards would be equal as well; this makes sure that the script really played.
    EXPECT_GE(Board(first.Last()).size(), 3u) << "the drops are on the board";
}

TEST_F(GameRun, RawTouchesAimAndDropTheWaitingBall) {
    // The screen is 1080 × 2340 pixels: press in the middle, slide right, lift.
    const Result r = Play("until Playing\ndump\ntouch down 540 1170\ntouch move 740 1170\ntouch up 740 1170\n"
                          "frames 2\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u);
    // The id is taken before the touch, because by the second dump curBall may already be another
    // ball.
    const int uid = r.dumps[0]["curBall"]["uid"];
    const Json* dropped = nullptr;
    for (const auto& b : r.dumps[1]["balls"])
        if (b["uid"] == uid) dropped = &b;
    ASSERT_NE(dropped, nullptr) << r.dumps[1].dump();
    EXPECT_TRUE((*dropped)["simulated"]) << "released, it falls";
    EXPECT_TRUE((*dropped)["dropProtected"]);
    // Pixel 540 is the middle of a screen 1080 wide, so the slide of 200 pixels has to show as a
    // clear shift to the right.
    EXPECT_GT((*dropped)["x"].get<float>(), 100) << "the slide to the right moved it before the release";
    // Two frames after the release the next ball may or may not have come; both are accepted as
    // long as it is not the one just dropped.
    EXPECT_TRUE(r.dumps[1]["curBall"].is_null() || r.dumps[1]["curBall"]["uid"] != uid);
}

TEST_F(GameRun, QuickDropsNeverLeaveThePlayerWithoutABall) {
    // Drops as fast as the balls come, seeded: with these, an order waiting behind a long chain
    // once merged away the next ball while it entered, and no ball came again.
    std::string drops;
    // No wait stands between these drops, unlike in the fixed-seed test above.
    for (const int x : {4, 157, -88, -197, -329, -280, 417, 222, -464, -124, 44, 4, 449, 149, -388, -128, 97,
                        161, 246, -429, 275, -82, -297, 250, -8, 272, -38, -310, -298, -227, -418, -357, -335, 0})
        drops += "drop " + std::to_string(x) + "\n";
    // The positions belong to this seed: another seed would bring other balls, and the same drops
    // would no longer build the chain in question.
    const Result r = Play("until Playing\n" + drops + "wait 1\ndump\n", {"--seed", "9", "--now", "2026-12-23T10:00:00"});
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 1u);
    const Json& d = r.Last();
    EXPECT_EQ(d["state"], "Playing");
    EXPECT_TRUE(d["curBall"].is_object()) << d.dump();
    // Having a ball at the end is not enough: the log must also be free of this message.
    EXPECT_EQ(r.log.find("no ball was waiting"), std::string::npos) << "the balls came by themselves";
}

TEST_F(GameRun, ABallReleasedAtEitherEdgeOfTheScreenLandsInTheBox) {
    // A finger slid to the very edge on the phones and the pad, where the aim lies past the walls.
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{1080, 2340}, {1080, 2400}, {1536, 2048}, {1080, 1920}, {1080, 2160}}) {
        // The first and the last pixel column of the screen.
        for (const int x : {0, width - 1}) {
            // This text labels the failures and also supplies the argument for --screen, which is
            // the part before the first space: "1080x2340 at 0" gives "1080x2340".
            const std::string where = std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x);
            const std::string y = std::to_string(height / 2), px = std::to_string(x);
            // Without this the ball of the previous pass could come back from its save and meet
            // the new one.
            std::filesystem::remove_all(Data());
            const Result r = Play("until Playing\ndump\ntouch down " + px + " " + y + "\ntouch move " + px + " " + y +
                                      "\ntouch up " + px + " " + y + "\nwait 2\ndump\n",
                                  {"--seed", "7", "--now", "2026-12-23T10:00:00", "--screen", where.substr(0, where.find(' '))});
            ASSERT_EQ(r.code, 0) << where << "\n" << r.log;
            ASSERT_EQ(r.dumps.size(), 2u) << where;
            const Json& waiting = r.dumps[0]["curBall"];
            ASSERT_TRUE(waiting.is_object()) << where;
            const auto board = Board(r.dumps[1]);
            const Json* landed = nullptr;
            // One ball is dropped in the whole run, so it has nothing to merge with and must still
            // carry its id.
            for (const auto& b : board)
                if (b["uid"] == waiting["uid"]) landed = &b;
            ASSERT_NE(landed, nullptr) << where << ": the released ball is gone: " << r.dumps[1].dump();
            const float radius = 0.96f * Radius(waiting["value"]);
            // The box is centred on x = 0, so the absolute value checks both walls with one limit.
            // The radius is added because the ball's edge has to be inside, not just its centre.
            EXPECT_LE(std::abs((*landed)["x"].get<float>()) + radius, 501) << where << ": between the walls";
            EXPECT_LT((*landed)["y"].get<float>(), -700) << where << ": fallen to the floor";
        }
    }
}

TEST_F(GameRun, ASaveWithTenThousandBallsStartsAndPlaysWithWhatTheBoxHolds) {
    // Ten thousand balls spread over the box, most of them in one another: more than any box holds.
    std::string balls;
    for (int i = 0; i < 10000; ++i) {
        // JSON allows no trailing comma, so it goes before each ball except the first.
        if (i) balls += ",";
        // The remainders spread the balls without random numbers: x runs from -460 to 459 and y
        // from -900 to 399. Ball 1, for example, gets id 2, x = -423 and y = -847. The pair of
        // remainders repeats after 59800 steps, so no two of the ten thousand share a position.
        balls += R"({"id":)" + std::to_string(1 + i % 3) + R"(,"x":)" + std::to_string(-460 + (i * 37) % 920) +
                 R"(,"y":)" + std::to_string(-900 + (i * 53) % 1300) + "}";
    }
    WriteText(SaveFile(), R"({"uid":null,"userName":"User01","level":3,"score":0,"bombNum":0,"hammerNum":0,)"
                          R"("luckydrawScore":150,"userLevel":0,"userLevelExp":0,"totalGoalNum":0,"balls":[)" +
                              balls + "]}");
    const Result r = Play("wait 2\ndump\n");
    // With this many balls the log may be very long, so a failure prints just its beginning.
    ASSERT_EQ(r.code, 0) << r.log.substr(0, 2000);
    ASSERT_EQ(r.dumps.size(), 1u);
    const Json& d = r.Last();
    // A box filled this far may settle above the dead line, so a loss is accepted as well as play.
    EXPECT_TRUE(d["state"] == "Playing" || d["state"] == "Lose") << d["state"];
    EXPECT_EQ(d["level"], 3);
    // Loose bounds on purpose: the test asks for a well-filled box and far fewer balls than were
    // saved, not for an exact number.
    EXPECT_GT(d["balls"].size(), 200u) << "a box's worth came back";
    EXPECT_LT(d["balls"].size(), 1000u);
    EXPECT_NE(r.log.find("lying deep in other saved balls were left out"), std::string::npos);
}

namespace {

// The box of the level scene as a shape lays it out, read from the scene's nodes.
struct Box {
    // The four values use the scene's coordinates, with x = 0 in the middle, so wall is half the
    // inner width and positive.
    float floor = 0, top = 0, dead = 0, wall = 0;  // the floor's top, the walls' top, the dead line, the walls' inner x
};

// The answer to inspect arrives among the dumps, in the order of the script.
const char* const kLevelScene = "inspect UIRoot/root_node/layer_content/window_game_main/level_node/level_1\n";

Box BoxOf(const Json& scene) {
    const Json wall = FindNamed(scene, "wall_left"), ground = FindNamed(scene, "wall_ground"),
               dead = FindNamed(scene, "dead_node");
    // ASSERT_* cannot be used in a function that returns a value, so a missing node is reported
    // here and the next line leaves with a box of zeros.
    EXPECT_FALSE(wall.is_null() || ground.is_null() || dead.is_null()) << scene.dump();
    if (wall.is_null() || ground.is_null() || dead.is_null()) return {};
    // Positions are centres, so half the size leads to the edge. For the left wall the sign is
    // turned as well: a wall centred at -520 and 40 wide has its inner side at -500 and gives 520
    // - 20 = 500.
    return {ground["position"][1].get<float>() + ground["size"][1].get<float>() / 2,
            wall["position"][1].get<float>() + wall["size"][1].get<float>() / 2, dead["position"][1].get<float>(),
            -wall["position"][0].get<float>() - wall["size"][0].get<float>() / 2};
}

// Adds the shape to the default arguments, so the rest of the start options stay as they are.
std::vector<std::string> OnScreen(const char* shape) {
    auto args = DefaultArgs();
    args.insert(args.end(), {"--screen", shape});
    return args;
}

// What a save and a dump have in common about a ball, so that the two can be compared.
struct Spot {
    float x, y;
    int value;
};

// The values of balls from the floor up (by height, then from left to right).
std::vector<int> FloorUp(std::vector<Spot> balls) {
    std::sort(balls.begin(), balls.end(), [](const Spot& a, const Spot& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::vector<int> values;
    for (const Spot& b : balls) values.push_back(b.value);
    return values;
}

// Saves name a ball by id and dumps by value. Ids count from 1 and the list from 0, so this needs
// the configuration rows to stand in the order of their ids.
int ValueOfId(int id) { return GameConfig()["balls"]["datas"][id - 1]["value"]; }

}  // namespace

TEST_F(GameRun, ABoardSavedOnALongPhoneComesBackInsideTheBoxOfAShorterOne) {
    NEEDS_SPAWN();
    // A pile of different values (nothing merges) built and saved on a 19.5:9 phone.
    const Result tall = Play("until Playing\n" + Spawn(256, -340, -600) + Spawn(128, -60, -600) + Spawn(64, 170, -600) +
                                 Spawn(32, 360, -600) + Spawn(16, -200, -300) + Spawn(4, 60, -300) +
                                 Spawn(512, 250, -200) + Spawn(8, -380, 0) + "wait 4\n" + kLevelScene + "quit\n",
                             OnScreen("1080x2340"));
    ASSERT_EQ(tall.code, 0) << tall.log;
    const Box longBox = BoxOf(tall.Last());
    // With exceptions turned off, a broken text gives a discarded value, which the next line
    // catches because it is not an object.
    const Json saved = Json::parse(ReadText(SaveFile()), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    // Eight spawned and eight saved: had any merged or been lost, the comparison below would have
    // no sound basis.
    ASSERT_EQ(saved["balls"].size(), 8u) << saved.dump();
    std::vector<Spot> before;
    for (const auto& b : saved["balls"]) before.push_back({b["x"], b["y"], ValueOfId(b["id"])});

    // Reopened on a 16:9 phone, whose floor lies higher and whose box's top is lowered.
    const Result shorter = Play(std::string("until Playing\n") + kLevelScene + "dump\nwait 3\ndump\n", OnScreen("1080x1920"));
    ASSERT_EQ(shorter.code, 0) << shorter.log;
    // The scene from inspect comes first, followed by the two dumps.
    ASSERT_EQ(shorter.dumps.size(), 3u);
    const Box box = BoxOf(shorter.dumps[0]);
    // Checks the premise: if both screens had the same box, coming back inside it would prove
    // nothing.
    ASSERT_GT(box.floor, longBox.floor + 100) << "the shorter screen's floor lies higher";
    ASSERT_LT(box.top, longBox.top - 100) << "and its box's top lower";
    // Index 0 is the scene, so the boards are at 1 and 2. Both are checked because a pile may
    // start well and still be pushed out while it settles.
    for (size_t at : {1u, 2u}) {
        const Json& d = shorter.dumps[at];
        SCOPED_TRACE(at == 1 ? "at the start" : "three seconds on");
        EXPECT_EQ(d["state"], "Playing") << "the pile fits under the dead line";
        const auto board = Board(d);
        ASSERT_EQ(board.size(), before.size()) << "every ball comes back and stays: " << d.dump();
        std::vector<Spot> after;
        for (const auto& b : board) {
            // The ball is measured with the same 0.96 of its radius as in the edge test above.
            const float x = b["x"], y = b["y"], r = 0.96f * Radius(b["value"]);
            EXPECT_LE(std::abs(x) + r, box.wall + 1) << b.dump();
            EXPECT_GE(y - r, box.floor - 4) << "on or above the floor: " << b.dump();
            EXPECT_LE(y + r, box.dead) << "under the dead line: " << b.dump();
            after.push_back({x, y, b["value"]});
        }
        // The order is compared only at the start, since balls may roll past one another in the
        // three seconds after it.
        if (at == 1) {
            EXPECT_EQ(FloorUp(after), FloorUp(before)) << "in the same order from the floor up";
        }
    }
}

TEST_F(GameRun, ABoardTooTallForTheShorterBoxIsLostAsAFullBoxIs) {
    // A column of 64s and 128s topped by a 32, standing on the floor of a 19.5:9 phone (whose
    // floor's top is at -990) and ending under its dead line; a 16:9 box is too short for it.
    std::string balls;
    float y = -990;
    // Neighbours differ in value, so the balls that touch in the column cannot merge and shorten
    // it.
    const int column[] = {64, 128, 64, 128, 64, 128, 64, 32};
    for (int value : column) {
        // y is the top of the column so far: a ball's centre goes one radius above it, and the top
        // then rises by the full diameter.
        const float r = Radius(value);
        int id = 0;
        // The reverse of ValueOfId, found by searching the rows, because the save wants ids.
        for (const auto& row : GameConfig()["balls"]["datas"])
            if (row["value"] == value) id = row["id"];
        balls += std::string(balls.empty() ? "" : ",") + R"({"id":)" + std::to_string(id) + R"(,"x":0,"y":)" +
                 std::to_string(y + r) + "}";
        y += 2 * r;
    }
    const std::string save = R"({"uid":null,"userName":"User01","level":2,"score":0,"bombNum":0,"hammerNum":0,)"
                             R"("luckydrawScore":150,"userLevel":0,"userLevelExp":0,"totalGoalNum":0,"balls":[)" +
                             balls + "]}";
    const std::string notFitting = "do not fit under the top of this screen's box; the box is full";

    WriteText(SaveFile(), save);
    // The control run: the same save fits the longer screen, with all eight balls and without the
    // message, so the loss below comes from the shape of the screen.
    const Result tall = Play("until Playing\ndump\n", OnScreen("1080x2340"));
    ASSERT_EQ(tall.code, 0) << tall.log;
    EXPECT_EQ(Board(tall.Last()).size(), 8u) << "the phone it was made for holds it all";
    EXPECT_EQ(tall.log.find(notFitting), std::string::npos);

    // Written again because the first run may have changed the file.
    WriteText(SaveFile(), save);
    // The loss must come by itself, without a drop. The tap then restarts the game from the
    // failure window.
    const Result shorter = Play("until Lose 5\ndump\nwait 6\ndump\n"
                                "tap UIRoot/root_node/layer_popup/window_failure/root/btn_again\n"
                                "until Playing 20\ndump\n",
                                OnScreen("1080x1920"));
    ASSERT_EQ(shorter.code, 0) << shorter.log;
    EXPECT_NE(shorter.log.find(notFitting), std::string::npos) << shorter.log;
    ASSERT_EQ(shorter.dumps.size(), 3u);
    EXPECT_EQ(shorter.dumps[0]["level"], 2) << "the saved level is the one lost";
    EXPECT_EQ(shorter.dumps[1]["popups"], Json::array({"window_failure"}));
    EXPECT_EQ(shorter.dumps[2]["level"], 1) << "play starts again at level 1";
    EXPECT_TRUE(Board(shorter.dumps[2]).empty()) << shorter.dumps[2].dump();
}
