/*
 * Passes animation events to one replaceable callback and triggers to the node's animator, which
 * is looked up through GetAnimator and kept by reference.
 */
#include "gameplay/AnimatorHelper.h"

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"

namespace Game {

void AnimatorHelper::Awake() {
    if (Engine::Node* node = GetNode()) _animator = Engine::Ref<Engine::Animator>(node->GetComponent<Engine::Animator>());
}

Engine::Animator* AnimatorHelper::GetAnimator() {
    // An empty reference is looked up again on each call, so an animator added after Awake is
    // still found.
    if (!_animator)
        if (Engine::Node* node = GetNode()) _animator = Engine::Ref<Engine::Animator>(node->GetComponent<Engine::Animator>());
    return _animator.Get();
}

void AnimatorHelper::OnEvent(const std::string& key) {
    if (OnFrameEvent) OnFrameEvent(key);
}

void AnimatorHelper::SetTrigger(const std::string& key) {
    if (Engine::Animator* animator = GetAnimator()) animator->SetTrigger(key);
}

void AnimatorHelper::ResetTrigger(const std::string& key) {
    if (Engine::Animator* animator = GetAnimator()) animator->ResetTrigger(key);
}

}  // namespace Game
