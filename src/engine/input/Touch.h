#pragma once

#include "engine/core/Math.h"

namespace Engine {

enum class TouchPhase {
    Began,       // down this frame
    Moved,       // moved since the last frame
    Stationary,  // down, not moved since the last frame
    Ended,       // lifted this frame; gone the next
    Canceled,    // taken away by the system this frame (focus lost); gone the next
};

// One finger, or the mouse with a button held. Positions are screen pixels with the origin at the
// bottom-left corner and y pointing up (the window turns its top-left events around).
struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  // since the last frame
    Vec2 startPosition;  // where it began
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace Engine
