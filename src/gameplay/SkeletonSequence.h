#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class SkeletonAnimation;
}

namespace Game {

// One step of a skeletal sequence.
struct SkeletonProcessConfig {
    std::string name;  // the animation
    bool isLoop = false;
};

// Plays the skeletal animations of its node one after another: each step hands over to the next
// at the end of its first pass (looping or not), and the last step keeps playing.
class SkeletonSequence final : public Engine::Component {
public:
    static constexpr const char* kTypeName = "SkeletonSequence";

    SkeletonSequence() { SetFrameCalls(false, false); }

    std::vector<SkeletonProcessConfig> Process;

    int CurrentIndex() const { return _index; }
    // Starts the step after the current one; nothing once the last step has started.
    void PlayNext();

protected:
    void Start() override;

private:
    Engine::Ref<Engine::SkeletonAnimation> _skeleton;
    int _index = -1;
};

}  // namespace Game
