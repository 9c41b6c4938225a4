#pragma once

#include <functional>
#include <string>

namespace Engine {
class SkeletonAnimation;
}

namespace Game {

// Plays skeletal animations with a completion callback.
class SkeletonAnimUtil {
public:
    // Sets `animName` on the track and calls `callback` at the first completion of that entry
    // only: a looping animation calls back once, at the end of its first loop. Nothing happens
    // for a null skeleton; an animation the skeleton does not have leaves the track alone and
    // never calls back.
    static void PlayAnim(Engine::SkeletonAnimation* skeleton, const std::string& animName,
                         std::function<void()> callback = {}, bool isLoop = false, int trackIndex = 0);
    // Fades the track back to the setup pose over `mixDuration`.
    static void StopAnim(Engine::SkeletonAnimation* skeleton, int trackIndex = 0, float mixDuration = 0);
};

}  // namespace Game
