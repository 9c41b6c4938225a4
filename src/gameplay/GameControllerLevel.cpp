// The level-flow half of the game controller: creation with the main window, level starts, the
// target display, the game score that fills the lucky-draw bar, winning with the success window,
// losing with the game-over sweep and the failure window, and the save points between them.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "audio/SFXPath.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "config/G.h"
#include "gameplay/GameBallBase.h"
#include "gameplay/GameController.h"
#include "gameplay/WindowGameMain.h"
#include "gameplay/GamePointNodeBase.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "ui/UIMan.h"
#include "ui/WindowBase.h"
#include "ui/WindowFailure.h"
#include "ui/WindowSuccess.h"

namespace Game {

namespace {

constexpr const char* kNoLevelLine = "<color=red>找不到LevelConfig!!! </color>";

}  // namespace

// ---------------------------------------------------------------- creation

GameController* GameController::Create() {
    auto* window = UIMan::Instance().OpenWindow<WindowGameMain>(G::Address::WindowGameMain, UILayer::Content);
    if (!window) {
        Engine::Log::Error(std::string("GameController: the main window \"") + G::Address::WindowGameMain +
                           "\" cannot be opened");
        return nullptr;
    }
    return CreateOn(window->GetNode(), window, window);
}

void GameController::InstallLevelFlow() {
    // The result windows take the game's pictures and score from the controller that exists.
    WindowSuccess::BallSprite = [](int value) {
        GameController* c = Instance();
        return c ? c->GetBallSprite(value) : nullptr;
    };
    WindowSuccess::NumberSprite = [](int value) {
        GameController* c = Instance();
        return c ? c->GetNumberSprite(value) : nullptr;
    };
    WindowFailure::GameScore = [] {
        GameController* c = Instance();
        return c ? c->Score() : 0;
    };
}

// ---------------------------------------------------------------- level start

void GameController::StartLevel(int levelId) {
    const LevelConfig* config = _gameConfig ? _gameConfig->levels.Get(levelId) : nullptr;
    if (!config) {
        Engine::Log::Info(kNoLevelLine);
        return;
    }
    StartLevel(config, false);
}

void GameController::StartLevel(const LevelConfig* config, bool continueLevel) {
    if (!config) {
        Engine::Log::Info(kNoLevelLine);
        return;
    }
    _levelConfig = config;
    _state = GameState::Enter;
    const int start = ++_levelStarts;
    ResetMergeState();
    UpdateScore();
    LoadGameLevel();
    NewBallEnter();
    ResetSights();
    ShowTargetAnimation();
    InitPhysicParams();
    UserMan& user = UserMan::Instance();
    SetScore(user.UserData().luckydrawScore);
    Update2048Num();
    if (!user.UserData().balls.empty()) InitBallInfo(user.UserData().balls, continueLevel);
    UIMan& ui = UIMan::Instance();
    ui.HideLoadNode();

    Engine::Ref<GameController> self(this);
    ui.Delay(continueLevel ? kContinueEnterSeconds : kEnterSeconds, [self, start] {
        GameController* c = self.Get();
        // A later start, a win or a loss in the meantime owns the state now.
        if (!c || c->_levelStarts != start || c->_state != GameState::Enter) return;
        c->_state = GameState::Playing;
        if (c->_restoredOverfull) {
            // The saved board overfilled this screen's box: lost as a box filled past the dead line is.
            c->_restoredOverfull = false;
            c->OnGameLose();
            return;
        }
        UserMan& u = UserMan::Instance();
        if (!u.IsGuideHandFinished()) {
            if (Vendor::Instance().GuideWithdrawEnabled()) {
                _events.guideWithdrawWanted.Send();
            } else {
                _events.guideHandWanted.Send();
            }
        } else if (u.IsGuideBallFinished()) {
            if (BoardView* view = c->View()) view->OnGuideFinished();
            _events.guideFinished.Send();
        }
    });
}

// ---------------------------------------------------------------- target display

void GameController::ShowTargetAnimation() {
    if (!_levelConfig || !UserMan::Instance().IsGuideHandFinished()) return;
    if (_levelConfig->targetValue == kGuideBallTarget && !_events.guideBallWanted.Empty()) {
        // The ball guide shows the target itself and refreshes the icon when it ends.
        _events.guideBallWanted.Send(*_levelConfig, TargetBubblePos());
        return;
    }
    UpdateTargetIcon();
}

void GameController::UpdateTargetIcon() {
    if (!_levelConfig) return;
    const int value = _levelConfig->targetValue;
    if (BoardView* view = View()) view->UpdateTargetInfo(GetBallSprite(value), GetNumberSprite(value));
}

Engine::Vec3 GameController::TargetBubblePos() const {
    BoardView* view = View();
    return view ? view->TargetBubblePos() : Engine::Vec3{};
}

// ---------------------------------------------------------------- game score

int GameController::Score() const { return UserMan::Instance().UserData().luckydrawScore; }

void GameController::UpdateScore() {
    UserMan::Instance().UserData().luckydrawScore = Vendor::Instance().GetScore();
    _luckyDrawTotalScore = Vendor::Instance().GetNextDrawScore();
    if (BoardView* view = View()) view->UpdateLocalLuckyDraw(Score() != 0);
}

void GameController::AddScore(int score) {
    // A score from a damaged save may be huge: the sum stops at the int maximum (a full bar).
    SetScore(static_cast<int>(std::min<int64_t>(int64_t{Score()} + score, std::numeric_limits<int>::max())));
    Engine::Ref<GameController> self(this);
    Vendor::Instance().OnSubmitScore(score, [self] {
        if (GameController* c = self.Get()) c->UpdateScore();
    });
}

void GameController::SetScore(int value) {
    const int total = _luckyDrawTotalScore;
    int& score = UserMan::Instance().UserData().luckydrawScore;
    if (score >= total) {
        // A full bar empties on the next change, whatever it adds.
        score = 0;
        Engine::Log::Info("----- 关闭手指提示 -------");
        if (BoardView* view = View()) view->SetWithdraw2Hint(false);
    } else if (value < total) {
        score = value;
    } else {
        score = total;
        Engine::Log::Info("----- 打开手指提示 -------");
        if (BoardView* view = View()) view->SetWithdraw2Hint(true);
    }
    if (BoardView* view = View()) view->UpdateLocalLuckyDraw(score != 0);
}

// ---------------------------------------------------------------- winning

void GameController::OnGameWin(const BallConfig& ballConfig, Engine::Vec3 ballPos) {
    if (_state == GameState::Win || _state == GameState::Lose) return;
    if (GameBallBase* waiting = _curBall.Get()) {
        SaveBallToPool(waiting);
        _curBall.Reset();
    }
    _state = GameState::Win;
    // Saved with the level just won: the next start plays on from here.
    UserMan::Instance().Save();
    if (BoardView* view = View()) view->HideTargetBall();
    if (GamePointNodeBase* pointer = _pointNode.Get()) pointer->StopMovePoint();
    ContinueWin(ballConfig, ballPos);
    _events.levelWon.Send(ballConfig.id);
}

void GameController::ContinueWin(const BallConfig& ballConfig, Engine::Vec3 ballPos) {
    // The won level stays the current one (and the one a save keeps) until the next one starts.
    const LevelConfig* nextLevel = _gameConfig ? _gameConfig->levels.GetNext(CurLevelId()) : _levelConfig;
    Engine::Ref<GameController> self(this);
    auto next = [self, nextLevel] {
        // A loss reported while the window played (the debug option) owns the board now.
        if (GameController* c = self.Get(); c && c->_state == GameState::Win) c->StartLevel(nextLevel, true);
    };
    auto* popup = UIMan::Instance().OpenPopup<WindowSuccess>(G::Address::WindowSuccess);
    if (!popup) {
        // Without the window the level still moves on; the balls stay where they are.
        Engine::Log::Error(std::string("GameController: no success window \"") + G::Address::WindowSuccess + "\"");
        next();
        return;
    }
    if (BoardView* view = View()) popup->MatchTopBubbleScale(view->TargetBubbleWorldScale());
    popup->PlaySuccess(TargetBubblePos(), ballConfig, ballPos, next);
}

void GameController::DebugSetGameWin() {
    // As a real win: a level already being won or lost is left to finish.
    if (_state == GameState::Win || _state == GameState::Lose) {
        Engine::Log::Info("GameController: the level is already being left; no debug win");
        return;
    }
    const GameBallBase* winner = nullptr;
    for (auto it = _balls.rbegin(); it != _balls.rend() && !winner; ++it)
        if (const GameBallBase* ball = it->Get(); ball && ball->Config() && ball->Config()->value > 0) winner = ball;
    if (!winner) {
        Engine::Log::Warning("GameController: no ball to win with");
        return;
    }
    // Copied first: the winner may be the waiting ball, which goes back to the pool.
    const BallConfig config = *winner->Config();
    const Engine::Vec3 pos = winner->Position();
    if (GameBallBase* waiting = _curBall.Get()) {
        SaveBallToPool(waiting);
        _curBall.Reset();
    }
    _state = GameState::Win;
    UserMan::Instance().Save();
    if (GamePointNodeBase* pointer = _pointNode.Get()) pointer->StopMovePoint();
    ContinueWin(config, pos);
}

// ---------------------------------------------------------------- losing

void GameController::OnGameLose() {
    if (_state == GameState::Lose) return;
    _state = GameState::Lose;
    Engine::Log::Info("----- OnGameLose -----");
    PutAwayHammer();
    _events.levelLost.Send();
    Engine::StartRoutine(GetNode(), OnGameOver());
}

void GameController::PlayCircleMask(GameBallBase& ball) {
    if (BoardView* view = View()) view->PlayCircleMask(ball);
}

Engine::Routine GameController::OnGameOver() {
    // The highest ball, leaving out the last one (normally the ball waiting at the drop point).
    GameBallBase* highest = nullptr;
    float top = -999;
    for (size_t i = 0; i + 1 < _balls.size(); ++i)
        if (GameBallBase* ball = _balls[i].Get(); ball && ball->Top() > top) {
            top = ball->Top();
            highest = ball;
        }
    if (!highest && !_balls.empty()) highest = _balls.front().Get();
    if (highest) PlayCircleMask(*highest);

    co_await Engine::WaitForSeconds(kGameOverMaskSeconds);

    std::stable_sort(_balls.begin(), _balls.end(), [](const auto& a, const auto& b) {
        const GameBallBase* x = a.Get();
        const GameBallBase* y = b.Get();
        if (!x || !y) return x != nullptr;
        return x->LocalPosition().y > y->LocalPosition().y;
    });
    // A copy: the list may change while the sweep waits.
    const auto order = _balls;
    for (const auto& ref : order) {
        GameBallBase* ball = ref.Get();
        if (!ball) continue;
        if (ball->DropProtected()) {
            ball->SetActive(false);
            continue;
        }
        ball->SetBallGray();
        ball->SetPhysicsEnabled(false);
        ShowTXBubble(ball->LocalPosition());
        Engine::DOScale(ball->GetNode(), 0.0f, kSweepBallSeconds);
        co_await Engine::WaitForSeconds(kSweepBallSeconds);
    }
    co_await Engine::WaitForSeconds(kSweepEndSeconds);

    PlaySound(SFXPath::EndTurn, 0, 1);
    auto* popup = UIMan::Instance().OpenPopup<WindowFailure>(G::Address::WindowFailure);
    if (!popup) {
        // Without the window there is nothing to press: the board is swept at once.
        Engine::Log::Error(std::string("GameController: no failure window \"") + G::Address::WindowFailure + "\"");
        OnGameOverClosed();
        co_return;
    }
    Engine::Ref<GameController> self(this);
    popup->CallBack = [self] {
        if (GameController* c = self.Get()) c->OnGameOverClosed();
    };
}

void GameController::OnGameOverClosed() {
    Engine::Ref<GameController> self(this);
    auto moveOut = [self] {
        if (GameController* c = self.Get()) c->OnSweepMoveOut();
    };
    auto complete = [self] {
        if (GameController* c = self.Get()) c->OnSweepComplete();
    };
    if (BoardView* view = View()) {
        view->OnUIWinningOut(moveOut, complete, false);
        return;
    }
    // No window to slide: the same moments, without the panels.
    Engine::Delay(GetNode(), kMoveOutSeconds, [self, moveOut, complete] {
        moveOut();
        if (GameController* c = self.Get()) Engine::Delay(c->GetNode(), kLoseIntervalSeconds, complete);
    });
}

void GameController::OnSweepMoveOut() {
    UserData& data = UserMan::Instance().UserData();
    data.level = 1;
    data.score = 0;
    SetScore(0);
    // Play goes back to level 1 from here, so the save at the end keeps level 1.
    if (_gameConfig && _gameConfig->levels.Get(1)) _levelConfig = _gameConfig->levels.Get(1);
    for (const auto& ref : _balls) {
        GameBallBase* ball = ref.Get();
        if (!ball) continue;
        // Swept balls are no longer in play: the save at the end of the sweep leaves them out.
        ball->SetPhysicsEnabled(false);
        const bool handedIn = std::any_of(_disposedBalls.begin(), _disposedBalls.end(),
                                          [ball](const auto& d) { return d.Get() == ball; });
        if (!handedIn) CollectBall(ball);
    }
    _curBall.Reset();
    if (BoardView* view = View()) view->HideTargetBall();
}

void GameController::OnSweepComplete() {
    UserMan::Instance().Save();
    StartLevel(_levelConfig, true);
}

}  // namespace Game
