/*
 * Shows a skeleton's node, runs one animation on it and hides the node when that completes. Play
 * sets the position and speed first and then relies on PlayOnceAndHide for the rest.
 */
#include "gameplay/FxTXBubble.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "gameplay/SkeletonAnimUtil.h"

namespace Game {

bool FxTXBubble::Play(Engine::SkeletonAnimation* skeleton, Engine::Vec2 localPos) {
    if (!skeleton) return false;
    Engine::Node* node = skeleton->GetNode();
    node->SetLocalPosition({localPos.x, localPos.y, 0});
    // PlayOnceAndHide leaves the time scale alone, so a direct call to it runs at whatever speed
    // the skeleton already has.
    skeleton->SetTimeScale(kTimeScale);
    return PlayOnceAndHide(skeleton, kAnimation);
}

bool FxTXBubble::PlayOnceAndHide(Engine::SkeletonAnimation* skeleton, const std::string& animation) {
    if (!skeleton) return false;
    Engine::Node* node = skeleton->GetNode();
    // Without the animation nothing would ever hide the effect again.
    if (!skeleton->HasAnimation(animation)) {
        Engine::Log::Warning("FxTXBubble: \"" + node->Path() + "\" has no animation \"" + animation + "\"");
        node->SetActive(false);
        return false;
    }
    node->SetActive(true);
    // The callback runs later, so it asks a Ref for the node rather than keeping a raw pointer
    // that may be stale by then.
    Engine::Ref<Engine::Node> shown(node);
    SkeletonAnimUtil::PlayAnim(
        skeleton, animation,
        [shown] {
            if (Engine::Node* n = shown.Get()) n->SetActive(false);
        },
        false, 0);
    return true;
}

}  // namespace Game
