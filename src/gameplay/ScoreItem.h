#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ui/ViewBase.h"

namespace Engine {
class Node;
}

namespace Game {

class AnimatorHelper;
class UITextLabel;

// One floating score text: shown where a merge happened, it rises and fades with its animation
// and hides itself when the animation says "hide".
class ScoreItem : public ViewBase {
public:
    static constexpr const char* kOpenTrigger = "open";
    static constexpr const char* kHideEvent = "hide";

    void OnCreateOver() override;
    void Init() override;

    void Play(int score, Engine::Vec3 worldPos);
    bool Shown() const { return Active(); }

    AnimatorHelper* Root() const { return _root.Get(); }
    UITextLabel* TxtScore() const { return _txtScore.Get(); }

private:
    void OnRootEvent(const std::string& key);

    Engine::Ref<AnimatorHelper> _root;
    Engine::Ref<UITextLabel> _txtScore;
    Engine::Ref<Engine::Node> _scoreItem;
};

}  // namespace Game
