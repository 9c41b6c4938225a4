#pragma once

namespace Engine {

// Something that feeds pointer events into the input system once per frame, before the touches
// are worked out: the window (SDL mouse and touch events) or a script. Both call Input::Feed*
// from Poll, so headless runs and the windowed build share one path.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll() = 0;
};

}  // namespace Engine
