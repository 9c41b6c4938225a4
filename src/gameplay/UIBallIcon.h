#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "framework/ui/ViewBase.h"

namespace Engine {
class Image;
struct Sprite;
}  // namespace Engine

namespace Game {

// A ball shown in a list (rewards, guides): its picture with its number, the number scaled to a
// share of the ball's width that grows with the number's digits.
class UIBallIcon : public ViewBase {
public:
    void OnCreateOver() override;

    int Value() const { return _value; }
    void SetValue(int value) { SetBallValue(value); }
    // A sprite that cannot be found leaves its picture as it was.
    void SetBallValue(int v);
    // The share of the icon's width the number takes.
    static float NumberWidthFactor(int v);

    Engine::Image* BallIcon() const { return _ballIcon.Get(); }
    Engine::Image* BallNum() const { return _ballNum.Get(); }

private:
    Engine::Ref<Engine::Image> _ballIcon, _ballNum;
    int _value = 0;
};

}  // namespace Game
