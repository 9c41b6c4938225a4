#pragma once

#include "engine/core/Component.h"

namespace Engine {

// Clips everything below its node to its rectangle (a scissor; the rectangle is taken as
// axis-aligned on the screen).
class RectMask final : public Component {
public:
    RectMask() {
        SetFrameCalls(false, false);
        SetDrawRole(DrawRole::Mask);
    }
};

}  // namespace Engine
