/*
 * Stands in for the main window behind Game::BoardView. Requests from the board end up in public
 * counters and vectors, which a test reads afterwards; nothing here resets them, so they add up
 * over the life of the view. A few calls also do real work: a level is created under the window's
 * "level_node", merge lights go to a pool under "fx", and callbacks are run at once or through
 * Engine::Delay on the window node.
 */
#pragma once

// The board's view in tests: records what the board asks to show and keeps the moments the main
// window keeps (the chain's score lands 0.7 s after the spark starts, the transition's two
// callbacks), so that a board without the real window plays exactly as it would with it.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "gameplay/BoardView.h"
#include "gameplay/FxMergeLightPool.h"
#include "gameplay/GameBallBase.h"
#include "gameplay/GameController.h"
#include "gameplay/GameLevelBase.h"

class FakeBoardView final : public Engine::Object, public Game::BoardView {
public:
    // `window` holds "level_node" and "fx", as the main window does.
    explicit FakeBoardView(Engine::Node* window) : _window(window) {
        // The window is dereferenced here, so it must not be null. Without an "fx" node the pool
        // stays empty and merge lights are only counted.
        if (Engine::Node* fx = window->Find("fx")) _lights = std::make_unique<Game::FxMergeLightPool>(fx);
    }

    Game::GameLevelBase* LoadGameLevel(int id) override {
        return Game::GameLevelBase::Create(_window.Get() ? _window->Find("level_node") : nullptr, id);
    }
    void ShowScore(int score, Engine::Vec3) override { scores.push_back(score); }
    void ShowComboNumber(int combo) override { combos.push_back(combo); }
    void ShowCombineAddExpFX(Engine::Vec3, std::function<void()> landed) override {
        ++flights;
        // The callback then runs inside this call, so its effects are in place before the board's
        // own code continues.
        if (landAtOnce) {
            landed();
            return;
        }
        Engine::Delay(_window.Get(), Game::GameController::kChainScoreDelay, std::move(landed));
    }
    void SetGoalNumber(int count) override { goalNumbers.push_back(count); }
    void UpdateLocalLuckyDraw(bool) override { ++luckyDrawUpdates; }
    void SetWithdraw2Hint(bool shown) override { withdraw2Hints.push_back(shown); }
    Engine::Vec3 TargetBubblePos() override { return targetBubblePos; }
    void UpdateTargetInfo(std::shared_ptr<const Engine::Sprite> ball,
                          std::shared_ptr<const Engine::Sprite> number) override {
        // The shared pointers keep the recorded sprites alive as long as the record.
        targetSprites.emplace_back(std::move(ball), std::move(number));
    }
    void HideTargetBall() override { ++targetHides; }
    void ShowTXBubble(Engine::Vec2) override { ++bubbles; }
    void ShowMergeLight(Game::GameBallBase& ball) override {
        ++lights;
        // The count above rises even when there is no pool or the ball has no config, so it tells
        // requests, not lights shown.
        if (_lights && ball.Config()) _lights->Show(*ball.Config(), ball.Position());
    }
    void PlayCircleMask(Game::GameBallBase&) override { ++circleMasks; }
    void OnUIWinningOut(std::function<void()> onMoveOut, std::function<void()> onComplete, bool winning) override {
        ++transitions;
        const float after = winning ? Game::GameController::kWinIntervalSeconds : Game::GameController::kLoseIntervalSeconds;
        Engine::Node* host = _window.Get();
        Engine::Ref<Engine::Node> ref(host);
        // The second delay starts only after onMoveOut has run, so the win or lose interval adds
        // to kMoveOutSeconds. The node is looked up again because onMoveOut may have destroyed it;
        // onComplete is then never called.
        Engine::Delay(host, Game::GameController::kMoveOutSeconds, [ref, after, onMoveOut, onComplete] {
            onMoveOut();
            if (Engine::Node* n = ref.Get()) Engine::Delay(n, after, onComplete);
        });
    }
    void OnGuideFinished() override { ++guideEnds; }
    void HideMenu() override { menus.push_back("hide"); }
    void ShowMenu() override { menus.push_back("show"); }
    Engine::Vec3 BombPos() const override { return bombPos; }
    void ShowRedbagFly() override { ++redbagFlies; }

    bool landAtOnce = false;  // the chain's score lands as the spark starts
    // Set by the test, like bombPos: the board reads these positions back.
    Engine::Vec3 targetBubblePos;
    Engine::Vec3 bombPos;
    // Hides and shows share one list, which keeps their order relative to each other.
    std::vector<std::string> menus;
    int redbagFlies = 0;
    std::vector<int> scores, combos, goalNumbers;
    std::vector<bool> withdraw2Hints;
    std::vector<std::pair<std::shared_ptr<const Engine::Sprite>, std::shared_ptr<const Engine::Sprite>>> targetSprites;
    int flights = 0, lights = 0, bubbles = 0, circleMasks = 0, transitions = 0, targetHides = 0, guideEnds = 0;
    int luckyDrawUpdates = 0;

private:
    Engine::Ref<Engine::Node> _window;
    std::unique_ptr<Game::FxMergeLightPool> _lights;
};
