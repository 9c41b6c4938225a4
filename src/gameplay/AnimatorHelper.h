#pragma once

#include <functional>
#include <string>

#include "engine/anim/AnimationTargets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Animator;
}

namespace Game {

// Sits next to an animator and hands its animation events to whoever plays the effect, so a
// view bound higher up the tree hears the events of an animator on one of its children.
class AnimatorHelper final : public Engine::Component, public Engine::AnimationEventListener {
public:
    static constexpr const char* kTypeName = "AnimatorHelper";

    AnimatorHelper() { SetFrameCalls(false, false); }

    // The animator of this node; taken when the node first wakes, or on first use when the
    // animator was added later.
    Engine::Animator* GetAnimator();

    std::function<void(const std::string&)> OnFrameEvent;

    // Animation events arrive here; forwarded when someone listens.
    void OnEvent(const std::string& key);
    void OnAnimationEvent(const std::string& name) override { OnEvent(name); }

    void SetTrigger(const std::string& key);
    void ResetTrigger(const std::string& key);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Animator> _animator;
};

}  // namespace Game
