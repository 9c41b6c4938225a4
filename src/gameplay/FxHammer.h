#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ui/ViewBase.h"
#include "framework/ui/ViewNeeds.h"

namespace Engine {
class Node;
class SkeletonAnimation;
}  // namespace Engine

namespace Game {

// The hammer over the board: while shown it hovers over its ball ("spint_hammer" and the aim
// glow "spine_fx" loop); a strike swings it once, flashes the impact ("spine_fx2") and hides it.
// Made once, on the first take-up of the hammer, and reused.
class FxHammer : public ViewBase {
public:
    static constexpr const char* kHoverHammer = "loop_01";
    static constexpr const char* kHoverFx = "loop_02";
    static constexpr const char* kImpact = "start_01";

    // A copy of the hammer template under `parent` (the main window's "fx"), bound and hidden;
    // null (with the loader's fail line) when the template is missing.
    static FxHammer* Create(Engine::Node* parent);
    static const GKIT::UI::ViewNeeds& Needs();

    void OnCreateOver() override;
    void Init() override;
    void OnEnabled() override;

    // Shows the hammer hovering at the world position.
    void Show(Engine::Vec3 worldPos);
    void Hide();
    // The strike: `onHit` at the moment of impact, `done` when the swing is over (it hides the
    // effect). Each runs exactly once: also when an animation is missing, and at once when the
    // hammer is shown, hidden or struck again before they came.
    void RestartSpine(std::function<void()> onHit, std::function<void()> done);
    bool IsStriking() const { return static_cast<bool>(_done); }

    Engine::SkeletonAnimation* SpineFx() const { return _spineFx.Get(); }
    Engine::SkeletonAnimation* SpineHammer() const { return _spineHammer.Get(); }
    Engine::SkeletonAnimation* SpineFx2() const { return _spineFx2.Get(); }

private:
    void RunHit();
    void FinishStrike();

    Engine::Ref<Engine::SkeletonAnimation> _spineFx, _spineHammer, _spineFx2;
    std::function<void()> _onHit, _done;
    int _strike = 0;
};

}  // namespace Game
