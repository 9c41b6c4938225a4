#pragma once

#include <functional>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "framework/ui/ViewBase.h"
#include "framework/ui/ViewNeeds.h"

namespace Engine {
class Node;
class SkeletonAnimation;
}  // namespace Engine

namespace Game {

// One thrown bomb: "root" flies from the bomb button to its ball on the flight curve, turned
// towards the ball all the way, and bursts there ("spine_bomb"). The controller keeps three, one
// per bomb of a throw, each made on first use and reused.
class FxBomb : public ViewBase {
public:
    static constexpr const char* kBurst = "start_01";
    // Seconds of flight per board unit of distance: a throw across the board (about 1000 units)
    // takes a second.
    static constexpr float kSecondsPerUnit = 0.001f;
    // The bomb hops above its flight line, so that a throw reads as an arc even at a ball as low
    // as the button: a third of the distance high, at most this many units.
    static constexpr float kHopPerUnit = 0.3f;
    static constexpr float kMaxHop = 240.0f;

    // A copy of the bomb template under `parent` (the main window's "fx"), bound and hidden; null
    // (with the loader's fail line) when the template is missing.
    static FxBomb* Create(Engine::Node* parent);
    static const GKIT::UI::ViewNeeds& Needs();

    void OnCreateOver() override;
    void Init() override;

    // Throws the bomb from `from` to `to` (world positions); `onComplete` runs when it lands,
    // exactly once, also when the bomb is thrown again before.
    void JumpTo(Engine::Vec3 from, Engine::Vec3 to, std::function<void()> onComplete);
    static float FlightSeconds(Engine::Vec3 from, Engine::Vec3 to);
    bool InFlight() const { return static_cast<bool>(_onComplete); }

    Engine::Node* Root() const { return _root.Get(); }
    Engine::SkeletonAnimation* SpineBomb() const { return _spineBomb.Get(); }

private:
    void Land();
    void FaceTarget();
    void Hop();

    Engine::Ref<Engine::Node> _root;
    Engine::Ref<Engine::SkeletonAnimation> _spineBomb;
    Engine::AnimationCurve _curve;
    Engine::Vec3 _to;
    float _flight = 0, _hop = 0;
    std::function<void()> _onComplete;
    Engine::Tween _moveX, _moveY;
    int _throw = 0;
};

}  // namespace Game
