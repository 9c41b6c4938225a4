/*
 * Starts and clears animations on a skeleton's tracks, doing nothing for a null skeleton.
 */
#include "gameplay/SkeletonAnimUtil.h"

#include "engine/anim/SkeletonAnimation.h"

namespace Game {

void SkeletonAnimUtil::PlayAnim(Engine::SkeletonAnimation* skeleton, const std::string& animName,
                                std::function<void()> callback, bool isLoop, int trackIndex) {
    if (!skeleton) return;
    std::shared_ptr<Engine::TrackEntry> entry = skeleton->SetAnimation(trackIndex, animName, isLoop);
    if (!entry) return;
    // Tied to this entry rather than to the track. The inner test is needed because the callback
    // is empty by default, and calling an empty std::function throws.
    entry->AddCompleteOnce([callback = std::move(callback)](Engine::TrackEntry&) {
        if (callback) callback();
    });
}

void SkeletonAnimUtil::StopAnim(Engine::SkeletonAnimation* skeleton, int trackIndex, float mixDuration) {
    if (skeleton) skeleton->SetEmptyAnimation(trackIndex, mixDuration);
}

}  // namespace Game
