#pragma once

#include <string>

#include "engine/core/Math.h"

namespace Engine {

// Components whose colour an animation can set. The engine's graphics are animated directly;
// anything else with a colour (a text, a tinted effect) implements this.
class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color GetAnimatedColor() const = 0;
    virtual void SetAnimatedColor(Color color) = 0;
};

// Components whose picture an animation can swap by sprite name (frame sequences, icons that
// change mid-animation). `atlas` is the address of the atlas the name belongs to; it may be empty
// when the clip did not name one and the component knows its atlas itself.
class SpriteTarget {
public:
    virtual ~SpriteTarget() = default;
    virtual std::string GetAnimatedSprite() const = 0;
    virtual void SetAnimatedSprite(const std::string& atlas, const std::string& name) = 0;
};

// Components on an animated node that hear its animation events. The string is the event's
// name, which may be empty.
class AnimationEventListener {
public:
    virtual ~AnimationEventListener() = default;
    virtual void OnAnimationEvent(const std::string& name) = 0;
};

}  // namespace Engine
