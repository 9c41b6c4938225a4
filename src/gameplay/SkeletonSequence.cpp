/*
 * Plays a list of animations on track 0 by letting the completion of each one start the next.
 * Start must find the skeleton before the first PlayNext, and _index only moves forward, so the
 * list runs once.
 */
#include "gameplay/SkeletonSequence.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Node.h"
#include "gameplay/SkeletonAnimUtil.h"

namespace Game {

void SkeletonSequence::Start() {
    if (Engine::Node* node = GetNode())
        _skeleton = Engine::Ref<Engine::SkeletonAnimation>(node->GetComponent<Engine::SkeletonAnimation>());
    PlayNext();
}

void SkeletonSequence::PlayNext() {
    // The cast to int matters for an empty list: 0 - 1 is -1, which the initial _index of -1
    // already reaches, so nothing plays.
    if (_index >= static_cast<int>(Process.size()) - 1) return;
    ++_index;
    const SkeletonProcessConfig& step = Process[static_cast<size_t>(_index)];
    Engine::Ref<SkeletonSequence> self(this);
    SkeletonAnimUtil::PlayAnim(
        _skeleton.Get(), step.name,
        [self] {
            if (SkeletonSequence* s = self.Get()) s->PlayNext();
        },
        step.isLoop, 0);
}

}  // namespace Game
