// The level-flow half of the game controller, as far as the board needs it now: the game score
// that fills the lucky-draw bar, and the moment a level is won or lost. Level starts, the target
// display, the result windows and the game-over sweep join this file with the main window.

#include "engine/core/Log.h"
#include "gameplay/GameBallBase.h"
#include "gameplay/GameController.h"
#include "gameplay/GamePointNodeBase.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"

namespace Game {

// ---------------------------------------------------------------- game score

void GameController::UpdateScore() {
    _score = Vendor::Instance().GetScore();
    _luckyDrawTotalScore = Vendor::Instance().GetNextDrawScore();
    if (links.updateLocalLuckyDraw) links.updateLocalLuckyDraw(_score != 0);
}

void GameController::AddScore(int score) {
    SetScore(_score + score);
    Engine::Ref<GameController> self(this);
    Vendor::Instance().OnSubmitScore(score, [self] {
        if (GameController* c = self.Get()) c->UpdateScore();
    });
}

void GameController::SetScore(int value) {
    const int total = _luckyDrawTotalScore;
    if (_score >= total) {
        // A full bar empties on the next change, whatever it adds.
        _score = 0;
        Engine::Log::Info("----- 关闭手指提示 -------");
        if (links.setWithdraw2Hint) links.setWithdraw2Hint(false);
    } else if (value < total) {
        _score = value;
    } else {
        _score = total;
        Engine::Log::Info("----- 打开手指提示 -------");
        if (links.setWithdraw2Hint) links.setWithdraw2Hint(true);
    }
    UserMan::Instance().UserData().luckydrawScore = _score;
    if (links.updateLocalLuckyDraw) links.updateLocalLuckyDraw(_score != 0);
}

// ---------------------------------------------------------------- win and loss

void GameController::OnGameWin(const BallConfig& ballConfig, Engine::Vec3 ballPos) {
    if (_state == GameState::Win || _state == GameState::Lose) return;
    if (GameBallBase* waiting = _curBall.Get()) {
        SaveBallToPool(waiting);
        _curBall.Reset();
    }
    _state = GameState::Win;
    UserMan::Instance().Save();
    if (links.hideTargetBall) links.hideTargetBall();
    if (GamePointNodeBase* pointer = _pointNode.Get()) pointer->StopMovePoint();
    if (links.continueWin) links.continueWin(ballConfig, ballPos);
}

void GameController::OnGameLose() {
    if (_state == GameState::Lose) return;
    _state = GameState::Lose;
    Engine::Log::Info("----- OnGameLose -----");
    if (links.startGameOver) links.startGameOver();
}

}  // namespace Game
