/*
 * Checks loading, validation and lookups of GameConfig. The tests of rules and lookups parse a
 * small configuration built in code, while the tests of the shared instance use the shipped one.
 * That instance is global to the process, so tests that touch it reset it before and after with
 * SetInstance(nullptr), which makes the next access load it afresh.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "config/G.h"
#include "config/GameConfig.h"

using namespace Game;
using Json = nlohmann::ordered_json;

namespace {

// Builds a small configuration that Parse accepts, for tests to change one thing in. Ball i has
// the value 2 to the power i, so ids 1 to 11 run from 2 to 2048, and radius 30 + 10 * i, from 40
// to 140.
Json ValidConfig() {
    Json balls = Json::array();
    for (int i = 1, v = 2; i <= 11; ++i, v *= 2)
        balls.push_back({{"id", i}, {"value", v}, {"radius", 30 + 10 * i}, {"color", {1, 0.5, 0, 1}}, {"score", v}});
    return Json{{"IsBlankPacket", false},
                {"luckydrawTotalScore", 400},
                {"luckydrawInitScore", 150},
                {"BombCurve", {{"keys", {{{"time", 0}, {"value", 0}}, {{"time", 1}, {"value", 1}}}}}},
                {"balls", {{"datas", balls}}},
                {"levels",
                 {{"datas",
                   {{{"id", 1}, {"targetValue", 8}, {"dropValues", {2, 4}}},
                    {{"id", 2}, {"targetValue", 32}, {"dropValues", {2, 4, 8}}},
                    {{"id", 3}, {"targetValue", 64}, {"dropValues", {2}}}}}}},
                {"userLevels", {{"datas", {{{"level", 1}, {"value", 1}}, {{"level", 2}, {"value", 3}}}}}}};
}

}  // namespace

TEST(GameConfig, ShippedConfigurationLoadsAndFollowsTheRules) {
    Engine::Runtime runtime;
    GameConfig::SetInstance(nullptr);
    const GameConfig* config = GameConfig::Instance();
    ASSERT_NE(config, nullptr);
    // A second access returns the same object and does not load again.
    EXPECT_EQ(config, GameConfig::Instance());
    ASSERT_EQ(config->balls.datas.size(), 11u);
    EXPECT_EQ(config->balls.Get(1)->value, 2);
    EXPECT_EQ(config->balls.Get(11)->value, 2048);
    EXPECT_NEAR(config->balls.Get(1)->radius, 40, 5);
    EXPECT_NEAR(config->balls.Get(11)->radius, 200, 10);
    EXPECT_GE(config->levels.datas.size(), 30u);
    const int early[] = {8, 16, 32, 64};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(config->levels.Get(i + 1)->targetValue, early[i]);
    // Starts at 1 to compare each level with the one before it. Targets may repeat but never fall.
    for (size_t i = 1; i < config->levels.datas.size(); ++i)
        EXPECT_GE(config->levels.datas[i].targetValue, config->levels.datas[i - 1].targetValue);
    for (const auto& l : config->levels.datas)
        for (int v : l.dropValues) EXPECT_LE(v, 32) << "level " << l.id;
    EXPECT_EQ(config->userLevels.RankLimitNum(), 29);
    EXPECT_FALSE(config->IsBlankPacket);
    EXPECT_EQ(config->luckydrawTotalScore, 400);
    EXPECT_EQ(config->luckydrawInitScore, 150);
    EXPECT_FLOAT_EQ(config->BombCurve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(config->BombCurve.Evaluate(1), 1);
    GameConfig::SetInstance(nullptr);
}

TEST(GameConfig, BrokenTablesAreRefusedWithThePath) {
    struct Case {
        const char* what;
        std::function<void(Json&)> breakIt;
        const char* path;
    };
    // Each case breaks one rule and names the path the error must begin with. Indexes in a path
    // count from 0 while ids count from 1: datas/3 is ball 4, and giving it id 5 leaves a gap.
    const Case cases[] = {
        {"ten balls", [](Json& j) { j["balls"]["datas"].erase(10); }, "/balls/datas"},
        {"id gap", [](Json& j) { j["balls"]["datas"][3]["id"] = 5; }, "/balls/datas/3/id"},
        {"not doubling", [](Json& j) { j["balls"]["datas"][4]["value"] = 30; }, "/balls/datas/4/value"},
        {"zero radius", [](Json& j) { j["balls"]["datas"][0]["radius"] = 0; }, "/balls/datas/0/radius"},
        {"level gap", [](Json& j) { j["levels"]["datas"][1]["id"] = 3; }, "/levels/datas/1/id"},
        {"level from 0", [](Json& j) { j["levels"]["datas"][0]["id"] = 0; }, "/levels/datas/0/id"},
        {"bad target", [](Json& j) { j["levels"]["datas"][2]["targetValue"] = 100; }, "/levels/datas/2/targetValue"},
        {"bad drop", [](Json& j) { j["levels"]["datas"][0]["dropValues"][1] = 3; }, "/levels/datas/0/dropValues/1"},
        {"no drops", [](Json& j) { j["levels"]["datas"][0]["dropValues"] = Json::array(); }, "/levels/datas/0/dropValues"},
        {"no levels", [](Json& j) { j["levels"]["datas"] = Json::array(); }, "/levels/datas"},
        {"text id", [](Json& j) { j["levels"]["datas"][0]["id"] = "1"; }, "/levels/datas/0/id"},
        {"no user levels", [](Json& j) { j.erase("userLevels"); }, "/userLevels"},
        {"user level gap", [](Json& j) { j["userLevels"]["datas"][1]["level"] = 4; }, "/userLevels/datas/1/level"},
        {"curve keys", [](Json& j) { j["BombCurve"]["keys"].erase(1); }, "/BombCurve/keys"},
        {"blank switch", [](Json& j) { j["IsBlankPacket"] = 1; }, "/IsBlankPacket"},
        {"colour range", [](Json& j) { j["balls"]["datas"][0]["color"][0] = 2; }, "/balls/datas/0/color/0"},
    };
    std::string error;
    // The unbroken configuration has to pass first, or the refusals below would prove nothing
    // about the single change.
    ASSERT_TRUE(GameConfig::Parse(ValidConfig(), &error)) << error;
    for (const auto& c : cases) {
        // Built anew for each case, so that one case's damage does not carry over to the next.
        Json j = ValidConfig();
        c.breakIt(j);
        error.clear();
        EXPECT_EQ(GameConfig::Parse(j, &error), nullptr) << c.what;
        // rfind with position 0 is a test for a prefix. The colon ends the path, so an error at
        // /balls/datas/3/id does not pass for one at /balls/datas.
        EXPECT_EQ(error.rfind(std::string(c.path) + ":", 0), 0u) << c.what << ": " << error;
    }
}

TEST(GameConfig, BallLookupsAndSuccessors) {
    auto config = GameConfig::Parse(ValidConfig(), nullptr);
    ASSERT_TRUE(config);
    const BallConfigs& b = config->balls;
    EXPECT_EQ(b.LastId(), 11);
    // The last ball is its own successor, so callers get a row rather than null at the top of the
    // chain.
    EXPECT_EQ(b.GetNext(11)->id, 11);
    EXPECT_EQ(b.GetNext(10)->id, 11);
    EXPECT_EQ(b.GetNext(9)->id, 10);
    EXPECT_EQ(b.GetNext(1)->id, 2);
    EXPECT_EQ(b.GetByValue(64)->id, 6);
    EXPECT_EQ(b.GetByValue(3), nullptr);
    EXPECT_TRUE(b.Contains(11));
    EXPECT_FALSE(b.Contains(12));
    // An empty table has no last id and answers -1.
    EXPECT_EQ(BallConfigs{}.LastId(), -1);
}

TEST(GameConfig, FinalLevelRepeats) {
    auto config = GameConfig::Parse(ValidConfig(), nullptr);
    ASSERT_TRUE(config);
    LevelConfigs& l = config->levels;
    EXPECT_EQ(l.FinalConfig()->id, 3);
    EXPECT_TRUE(l.IsFinalLevel(3));
    EXPECT_FALSE(l.IsFinalLevel(2));
    EXPECT_EQ(l.GetNext(3)->id, 3);
    // An id beyond the table also leads to the final level, so a player past the last one keeps
    // repeating it.
    EXPECT_EQ(l.GetNext(7)->id, 3);
    EXPECT_EQ(l.GetNext(1)->id, 2);
    l.datas.erase(l.datas.begin() + 1);  // a hole: the next of 1 is missing
    // The successor is looked up by id, not by position: level 3 is now the next row after level
    // 1, yet it is not returned in place of the missing level 2.
    EXPECT_EQ(l.GetNext(1), nullptr);
    EXPECT_EQ(config->userLevels.Get(2)->value, 3);
    EXPECT_EQ(config->userLevels.Get(5), nullptr);
}

TEST(GameConfig, AddressesAndConstants) {
    EXPECT_STREQ(G::Address::PopupToast, "uipanel/popup_toast");
    EXPECT_STREQ(G::Address::WindowGameMain, "game_main/window_game_main");
    EXPECT_STREQ(G::InGame::USERMONEYEVENT, "usermoneyevent");
    EXPECT_FLOAT_EQ(G::InGame::redpackageButtonTime, 2.0f);
}

TEST(GameConfig, HostBallScoresArePublishedAsANewConfigurationAndHoldersKeepTheirRows) {
    Engine::Runtime runtime;
    GameConfig::SetInstance(nullptr);
    // Holding the shared pointer keeps the old configuration alive after it is replaced, which is
    // what keeps heldRow valid below.
    const std::shared_ptr<const GameConfig> before = GameConfig::Shared();
    ASSERT_NE(before, nullptr);
    const BallConfig* heldRow = before->balls.Get(1);
    const int configured = heldRow->score;
    // Fewer scores than balls: the whole list is refused rather than applied to the first three
    // balls, and the same object stays published.
    GameConfig::ApplyBallScores({1, 2, 3});  // short: nothing changes
    EXPECT_EQ(GameConfig::Shared(), before);
    std::vector<int> scores;
    // Scores go by position, so entry 0 belongs to ball 1 and entry 10 to ball 11, giving 100 and
    // 110.
    for (int i = 0; i < GameConfig::kBallCount; ++i) scores.push_back(100 + i);
    GameConfig::ApplyBallScores(scores);
    const GameConfig* after = GameConfig::Instance();
    ASSERT_NE(after, before.get());
    EXPECT_EQ(after->balls.Get(1)->score, 100);
    EXPECT_EQ(after->balls.Get(11)->score, 110);
    EXPECT_EQ(heldRow->score, configured) << "a holder's rows neither change nor go away";
    // The new configuration carries the other tables over.
    EXPECT_EQ(after->levels.datas.size(), before->levels.datas.size());
    // Otherwise later tests in this process would see the changed scores.
    GameConfig::SetInstance(nullptr);
}
