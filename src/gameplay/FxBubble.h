#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ui/ViewBase.h"
#include "framework/ui/ViewNeeds.h"

namespace Engine {
class Node;
}

namespace Game {

class AnimatorHelper;

// The target bubble the ball guide points at: a copy of the target-effect template that opens
// with its animation and hides itself at the animation's event with the empty name.
class FxBubble : public ViewBase {
public:
    // The binder variables the view cannot work without (checked when the view is made and by --check-assets).
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr const char* kOpenTrigger = "Open";

    // A copy of the target-effect template under `parent` (the main window's "fx"), bound; null
    // (with the loader's fail line) when the template is missing.
    static FxBubble* Create(Engine::Node* parent);

    void OnCreateOver() override;
    void Init() override;

    void PlayAnimation();
    // Places the bubble at the world position and plays it.
    void Show(Engine::Vec3 worldPos);

    AnimatorHelper* TargetFx() const { return _targetFx.Get(); }

private:
    void OnTargetEvent(const std::string& key);

    Engine::Ref<AnimatorHelper> _targetFx;
};

}  // namespace Game
