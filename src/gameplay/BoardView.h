#pragma once

#include <functional>
#include <memory>

#include "engine/core/Math.h"

namespace Engine {
struct Sprite;
}

namespace Game {

class GameBallBase;
class GameLevelBase;

// What the board asks the window it plays in to show. The main window implements it; the board
// holds it weakly, so a board whose window is gone plays on and shows nothing.
class BoardView {
public:
    virtual ~BoardView() = default;

    // The level scene with that number, made under the window's level node; none when it fails.
    virtual GameLevelBase* LoadGameLevel(int id) = 0;
    // The score text of one merge at a world position, and the combo number of a chain.
    virtual void ShowScore(int score, Engine::Vec3 worldPos) = 0;
    virtual void ShowComboNumber(int combo) = 0;
    // The spark flying from a chain's last merge to the lucky-draw bar; `landed` runs when the
    // chain's score is to be added (the view must call it exactly once, also when it cannot fly).
    virtual void ShowCombineAddExpFX(Engine::Vec3 from, std::function<void()> landed) = 0;
    // The 2048 counter, the lucky-draw progress (filled at once or over a moment) and the second
    // withdrawal prompt.
    virtual void SetGoalNumber(int count) = 0;
    virtual void UpdateLocalLuckyDraw(bool animated) = 0;
    virtual void SetWithdraw2Hint(bool shown) = 0;
    // The target display: the bubble's world position, the target's pictures, hiding them.
    virtual Engine::Vec3 TargetBubblePos() = 0;
    // Its world scale (a screen shape's layout may draw it smaller).
    virtual Engine::Vec2 TargetBubbleWorldScale() { return {1, 1}; }
    virtual void UpdateTargetInfo(std::shared_ptr<const Engine::Sprite> ball,
                                  std::shared_ptr<const Engine::Sprite> number) = 0;
    virtual void HideTargetBall() = 0;
    // The merge bubble at a position local to the ball node, the merge light on a ball.
    virtual void ShowTXBubble(Engine::Vec2 localPos) = 0;
    virtual void ShowMergeLight(GameBallBase& ball) = 0;
    // The circle mask closing on a ball at the game over.
    virtual void PlayCircleMask(GameBallBase& ball) = 0;
    // The board transition: panels out, `onMoveOut` once they are out, `onComplete` once they
    // are back. The view must call both, in that order, exactly once each.
    virtual void OnUIWinningOut(std::function<void()> onMoveOut, std::function<void()> onComplete, bool winning) = 0;
    // The guides have ended for this run (the bird and the task menu may show).
    virtual void OnGuideFinished() = 0;
    // The skills: the menus slide out while the hammer is up and back in after it; bombs start
    // from the bomb button's world position; the red-packet fly plays for a money reward.
    virtual void HideMenu() = 0;
    virtual void ShowMenu() = 0;
    virtual Engine::Vec3 BombPos() const = 0;
    virtual void ShowRedbagFly() = 0;
};

}  // namespace Game
