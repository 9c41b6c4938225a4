#pragma once

#include <string>

#include "engine/core/Math.h"

namespace Engine {
class SkeletonAnimation;
}

namespace Game {

// Plays the one-shot skeletal effects of the main window: the merge bubble ("tx_bubble") and,
// through PlayOnceAndHide, the red-packet fly ("spine_redbagfly"). The effect node is a single
// reused object; playing it again restarts it.
class FxTXBubble {
public:
    static constexpr const char* kAnimation = "start_01";
    static constexpr float kTimeScale = 2.0f;

    // Places the bubble at the local position (its parent's coordinates, the ball node's for the
    // window's bubble), shows it, plays "start_01" once at double speed and hides it at the end.
    // False (and hidden) when there is no skeleton or it lacks the animation.
    static bool Play(Engine::SkeletonAnimation* skeleton, Engine::Vec2 localPos);
    // Shows the skeleton's node, plays the animation once on track 0 and hides the node when it
    // completes. False (and hidden) when there is no skeleton or it lacks the animation.
    static bool PlayOnceAndHide(Engine::SkeletonAnimation* skeleton, const std::string& animation);
};

}  // namespace Game
