// The level flow: a level start, the target display, a win with the success window and the next
// level on the same board, a loss with the game-over sweep, the failure window and level 1, and
// the record saved at each of those points.

#include <algorithm>

#include <nlohmann/json.hpp>

#include "BoardFixture.h"
#include "engine/assets/TemplateAsset.h"
#include "audio/SFXPath.h"
#include "engine/core/Log.h"
#include "player/UserDataIO.h"
#include "sdk/SdkHooks.h"
#include "ui/UIButton.h"
#include "ui/WindowFailure.h"
#include "ui/WindowSuccess.h"

using namespace Game;

namespace {

// Adds to the board fixture what a level start needs: a lucky-draw total and a counter for guide
// popups.
class LevelFlow : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The small total lets a test reach the score limit with values such as 450.
        Game::SdkHooks::Instance().luckydrawTotalScore = [] { return 400; };
        // Both guide events raise the same counter, so a count of 1 means that exactly one of the
        // two was asked for, once.
        Game::GameController::Events().guideHandWanted.Subscribe([this] { ++guidePopups; });
        Game::GameController::Events().guideWithdrawWanted.Subscribe([this] { ++guidePopups; });
    }
    void TearDown() override {
        // The hook sits in a singleton that outlives the test, so it is cleared here to keep it
        // out of later tests.
        Game::SdkHooks::Instance().luckydrawTotalScore = nullptr;
        BoardFixture::TearDown();
    }

    const LevelConfig* Level(int id) const { return GameConfig::Instance()->levels.Get(id); }
    // Reads through UserDataIO instead of UserMan, so tests compare the stored record and not the
    // one in memory.
    static UserData Saved() { return UserDataIO::LoadOrCreat(); }
    int SimulatedOf(int value) const {
        // The result is kept in a local because begin and end must come from the same container.
        const auto balls = Simulated();
        return static_cast<int>(std::count_if(balls.begin(), balls.end(), [&](auto* b) { return b->Value() == value; }));
    }

    int guidePopups = 0;
};

TEST_F(LevelFlow, AnUnknownLevelIsLoggedAndStartsNothing) {
    // The capture has to exist before StartLevel runs, or the message would be missed.
    Engine::LogCapture log;
    controller->StartLevel(999);
    EXPECT_TRUE(log.Contains("找不到LevelConfig!!! "));
    EXPECT_EQ(controller->CurGameLevel(), nullptr);
    EXPECT_TRUE(controller->Balls().empty());
}

TEST_F(LevelFlow, AStartOnAnEmptyBoardEntersThenPlaysWithTheFirstDropValue) {
    UserMan::Instance().SetGuideHandFinished(false);
    controller->StartLevel(1);
    EXPECT_EQ(controller->State(), GameState::Enter);
    EXPECT_EQ(controller->CurLevelId(), 1);
    // The two waits bracket the 0.5 s entry: at 0.45 s the level is still entering, at 0.55 s it
    // plays. The guide popup is tied to the same moment, so its count is still 0 at the first
    // stop.
    runtime.RunFor(0.45);
    EXPECT_EQ(controller->State(), GameState::Enter);
    EXPECT_EQ(guidePopups, 0);
    runtime.RunFor(0.1);
    EXPECT_EQ(controller->State(), GameState::Playing) << "0.5 s after a start on the saved board";
    ASSERT_NE(controller->CurBall(), nullptr);
    EXPECT_EQ(controller->CurBall()->Value(), Level(1)->dropValues[0]);
    EXPECT_TRUE(view->targetSprites.empty()) << "no target display before the hand guide is finished";
    EXPECT_EQ(guidePopups, 1) << "an unfinished hand guide opens a guide popup once play starts";
}

TEST_F(LevelFlow, AFinishedHandGuideShowsTheTargetAndTheSavedBoardComesBack) {
    UserMan::Instance().SetGuideHandFinished(true);
    UserBallInfo saved;
    saved.id = controller->GetBallConfigByValue(4)->id;
    saved.SetLocalPosition({-150, 0});
    UserMan::Instance().UserData().balls = {saved};
    controller->StartLevel(1);
    // No frame has run since StartLevel, so the target display and the restored balls must be in
    // place when the call returns.
    ASSERT_EQ(view->targetSprites.size(), 1u);
    EXPECT_EQ(view->targetSprites[0].first, controller->GetBallSprite(Level(1)->targetValue));
    EXPECT_EQ(view->targetSprites[0].second, controller->GetNumberSprite(Level(1)->targetValue));
    EXPECT_EQ(SimulatedOf(4), 1) << "the saved ball is restored";
    EXPECT_EQ(guidePopups, 0);
}

TEST_F(LevelFlow, ReachingTheTargetSavesShowsTheSuccessWindowAndPlaysTheNextLevelWithTheBalls) {
    controller->StartLevel(1);  // target 8
    // Outlasts the 0.5 s entry, so the balls are spawned into a level that is already playing.
    runtime.RunFor(0.6);
    Spawn(2, 300, RestY(2));
    Spawn(4, 0, RestY(4));
    // The centres are 2 * 48 + 20 = 116 apart, which leaves a gap: the upper 4 falls onto the
    // lower one and they merge into the target 8. The 2 stands aside at x 300 and takes no part.
    Spawn(4, 0, RestY(4) + 2 * 48 + 20);
    runtime.RunFor(1.0);
    ASSERT_EQ(controller->State(), GameState::Win);
    EXPECT_NE(UIMan::Instance().FindPopup<WindowSuccess>(), nullptr);
    const UserData saved = Saved();
    // The record is written at the win, before the next level starts, and so it still carries
    // level 1.
    EXPECT_EQ(saved.level, 1) << "saved with the level just won";
    EXPECT_EQ(saved.balls.size(), 2u) << "the 8 and the 2";

    // Long enough for the success window to close by itself and for level 2 to enter and begin
    // play.
    runtime.RunFor(5.0);
    EXPECT_EQ(UIMan::Instance().FindPopup<WindowSuccess>(), nullptr);
    EXPECT_EQ(controller->CurLevelId(), 2);
    EXPECT_EQ(controller->GetLevelConfig(), Level(2));
    EXPECT_EQ(controller->State(), GameState::Playing);
    EXPECT_EQ(SimulatedOf(8), 1) << "the winning ball plays on";
    EXPECT_EQ(SimulatedOf(2), 1);
    EXPECT_NE(controller->CurBall(), nullptr);
    EXPECT_EQ(controller->MergedValue(), 0) << "merges count anew in the new level";
}

TEST_F(LevelFlow, WinningTheFinalLevelStartsTheFinalLevelAgain) {
    // The last row has no successor, so the win must lead back to the same id instead of looking
    // up a level that does not exist.
    const LevelConfig* final = GameConfig::Instance()->levels.FinalConfig();
    controller->StartLevel(final->id);
    runtime.RunFor(0.6);
    controller->DebugSetGameWin();
    EXPECT_EQ(controller->State(), GameState::Win);
    // A win leaves no ball to aim; the next level brings a new one.
    EXPECT_EQ(controller->CurBall(), nullptr);
    runtime.RunFor(5.0);
    EXPECT_EQ(controller->CurLevelId(), final->id);
    EXPECT_EQ(controller->State(), GameState::Playing);
}

TEST_F(LevelFlow, ALossSweepsTheBoardShowsTheFailureWindowAndRestartsAtLevelOne) {
    UserMan::Instance().UserData().score = 1200;
    controller->StartLevel(2);
    runtime.RunFor(0.6);
    ASSERT_EQ(controller->State(), GameState::Playing);
    GameBallBase* guarded = Spawn(2, -300, RestY(2));
    guarded->SetDropProtected(true);
    GameBallBase* bare = Spawn(4, 300, controller->DeadPos().y + 100);
    // Placed above the dead line without drop protection, this ball loses the game within a single
    // frame. The other ball stays low and protected, to show the second way a ball leaves the
    // board.
    bare->SetDropProtected(false);
    Engine::Ref<GameBallBase> guardedRef(guarded), bareRef(bare);
    // Counted after both spawns, since a spawn may itself draw on the pool. The later + 3 stands
    // for the waiting, the bare and the protected ball.
    const size_t poolBefore = controller->PoolCount();
    runtime.Frame(1.0 / 60);
    ASSERT_EQ(controller->State(), GameState::Lose);

    // The reported 16 must not turn the loss into a win halfway through the sweep.
    controller->OnGameWin(*controller->GetBallConfigByValue(16), {});
    EXPECT_EQ(controller->State(), GameState::Lose) << "a win report while losing is ignored";

    // The mask, then one ball every 0.2 s (the waiting ball, the bare one); the protected one hides.
    runtime.RunFor(2.2);
    EXPECT_FALSE(guardedRef->GetNode()->ActiveSelf());
    EXPECT_FALSE(bareRef->PhysicsEnabled());
    EXPECT_LT(bareRef->GetNode()->LocalScale().x, 0.01f);
    auto* failure = UIMan::Instance().FindPopup<WindowFailure>();
    ASSERT_NE(failure, nullptr);
    // Comparing the whole list checks the number of plays as well as the pitch: the sound is heard
    // once, at 1.0.
    EXPECT_EQ(PitchesOf(SFXPath::EndTurn), std::vector<float>{1.0f});
    EXPECT_EQ(controller->State(), GameState::Lose) << "nothing moves on until the window is answered";
    EXPECT_FALSE(std::filesystem::exists(UserDataIO::UserDataSaveFile())) << "nothing saved yet";

    runtime.RunFor(0.5);
    failure->BtnAgain()->OnPointerClick({});
    // Level and score are reset in memory while the state is still Lose. The new start follows
    // between 0.55 and 0.95 s after the click, and only then is the record stored.
    runtime.RunFor(0.55);
    EXPECT_EQ(UserMan::Instance().UserData().level, 1);
    EXPECT_EQ(UserMan::Instance().UserData().score, 0);
    EXPECT_EQ(controller->Score(), 0);
    EXPECT_EQ(controller->State(), GameState::Lose);

    runtime.RunFor(0.4);
    ASSERT_EQ(controller->State(), GameState::Enter);
    EXPECT_EQ(controller->CurLevelId(), 1);
    const UserData saved = Saved();
    EXPECT_EQ(saved.level, 1);
    EXPECT_EQ(saved.score, 0);
    EXPECT_TRUE(saved.balls.empty()) << "the swept balls are not saved";

    runtime.Frame(1.0 / 60);
    EXPECT_EQ(controller->Balls().size(), 1u) << "only the ball entering level 1 is left";
    EXPECT_EQ(controller->PoolCount(), poolBefore + 3);
    // With the single frame before it this makes about 0.92 s, still short of the 1 s entry; the
    // next 0.2 s carries the clock past it.
    runtime.RunFor(0.9);
    EXPECT_EQ(controller->State(), GameState::Enter) << "a continuing start plays after 1 s";
    runtime.RunFor(0.2);
    EXPECT_EQ(controller->State(), GameState::Playing);
    EXPECT_NE(controller->CurBall(), nullptr);
}

TEST_F(LevelFlow, ATargetOfFourIsWonByTheFirstMergeOfTwoTwosWhateverTheBoardHolds) {
    // Built by hand so that target and drop value are fixed here. The controller receives its
    // address, so it must stay alive as long as the level runs.
    LevelConfig level;
    level.id = 1;
    level.targetValue = 4;
    level.dropValues = {2};
    std::vector<int> reached, won;
    Game::GameController::Events().valueReached.Subscribe([&](int v) { reached.push_back(v); });
    Game::GameController::Events().levelWon.Subscribe([&](int id) { won.push_back(id); });
    controller->StartLevel(&level, true);
    runtime.RunFor(1.1);
    // A 16 is worth more than the target of 4, yet it was put there and not merged, so it must not
    // count as reaching the target.
    Spawn(16, -300, RestY(16));
    runtime.RunFor(0.5);
    EXPECT_EQ(controller->State(), GameState::Playing) << "a ball above the target on the board does not win";
    Spawn(2, 250, RestY(2));
    Spawn(2, 250, RestY(2) + 2 * 40 + 20);
    runtime.RunFor(1.0);
    EXPECT_EQ(controller->State(), GameState::Win);
    EXPECT_EQ(reached, std::vector<int>{4}) << "the merged ball's value, once";
    // The win event carries the id of the target ball's row, which is neither the level's id nor
    // the ball's value.
    EXPECT_EQ(won, std::vector<int>{controller->GetBallConfigByValue(4)->id}) << "the target ball's row";
}

TEST_F(LevelFlow, TheScoreStopsAtTheLuckyDrawTotalAndEmptiesOnTheNextChange) {
    controller->StartLevel(1);
    ASSERT_EQ(controller->LuckyDrawTotalScore(), 400);
    struct Case {
        int set, expected;
    };
    // The order matters, because each result depends on the score before it. With a total of 400,
    // 100 is kept and 450 is cut to 400; the second 450 finds the score full and empties it to 0,
    // dropping the new value; 30 then counts from the start.
    for (const Case c : {Case{100, 100}, Case{450, 400}, Case{450, 0}, Case{30, 30}}) {
        controller->SetScore(c.set);
        EXPECT_EQ(controller->Score(), c.expected) << "set " << c.set;
        EXPECT_EQ(UserMan::Instance().UserData().luckydrawScore, c.expected);
    }
}

TEST_F(LevelFlow, CreateOpensTheMainWindowAndPutsTheControllerOnIt) {
    // A stand-in for the main window with the nodes the controller looks for.
    nlohmann::json children = nlohmann::json::array();
    for (const char* name : {"level_node", "ball_node", "fx"})
        children.push_back({{"name", name}, {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}}});
    for (const char* name : {"ground_node", "pointer_node"}) children.push_back({{"name", name}});
    std::vector<Engine::AssetError> errors;
    auto asset = Engine::TemplateAsset::Parse(
        nlohmann::json{{"format", 1}, {"root", {{"name", "window_game_main"}, {"children", children}}}}, "window_game_main",
        "game_main", "game_main/window_game_main.template.json", errors);
    ASSERT_TRUE(asset);
    auto& objects = GKIT::ResMan::Instance().maps["game_main"]->objects;
    objects.insert(objects.begin(), asset);

    GameController* created = GameController::Create();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GameController::Instance(), created);
    // The fixture already has a controller, so this shows that Instance() now answers with the new
    // one.
    EXPECT_NE(created, controller);
    EXPECT_EQ(created->GetNode()->Name(), "window_game_main");
    EXPECT_EQ(created->GetNode()->Parent(), UIMan::GetRootNode(UILayer::Content));
    created->StartLevel(1);
    EXPECT_NE(created->CurGameLevel(), nullptr);
}

TEST_F(LevelFlow, ALossDuringTheSuccessWindowKeepsTheNextLevelFromStarting) {
    controller->StartLevel(1);
    runtime.RunFor(0.6);
    controller->DebugSetGameWin();
    ASSERT_EQ(controller->State(), GameState::Win);
    runtime.RunFor(0.5);
    // The loss arrives half a second after the win, while the next level is still to come. The 5 s
    // that follow are the same wait that carries an undisturbed win into its next level.
    controller->OnGameLose();
    runtime.RunFor(5.0);
    EXPECT_EQ(controller->State(), GameState::Lose) << "the failure window waits for an answer";
    EXPECT_NE(UIMan::Instance().FindPopup<WindowFailure>(), nullptr);
}

TEST_F(LevelFlow, ASecondLossReportIsIgnored) {
    controller->StartLevel(1);
    runtime.RunFor(0.6);
    Engine::LogCapture log;
    int lost = 0;
    Game::GameController::Events().levelLost.Subscribe([&] { ++lost; });
    controller->OnGameLose();
    // No frame runs between the two reports, so the first call itself must already mark the level
    // as lost. The event count and the log line each show that the second did nothing.
    controller->OnGameLose();
    EXPECT_EQ(lost, 1);
    const auto& lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.text == "----- OnGameLose -----"; }), 1);
}

}  // namespace

namespace {

// Counts from a damaged save may stand at the int maximum: a 2048 and a chain's score stop there.
TEST_F(LevelFlow, CountsAtTheIntMaximumStopThere) {
    controller->StartLevel(1);
    runtime.RunFor(0.6);
    constexpr int kMax = std::numeric_limits<int>::max();
    UserMan::Instance().UserData().totalGoalNum = kMax;
    controller->DebugAdd2048();
    EXPECT_EQ(UserMan::Instance().UserData().totalGoalNum, kMax);
    // Adding 10 to the maximum less 1 would overflow a signed int. Only the sign is checked,
    // because the lucky-draw total also limits the score.
    UserMan::Instance().UserData().luckydrawScore = kMax - 1;
    controller->AddScore(10);
    EXPECT_GE(controller->Score(), 0) << "no wrap into a negative score";
}

}  // namespace
