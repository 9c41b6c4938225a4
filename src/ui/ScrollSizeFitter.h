#pragma once

namespace Engine {
class ScrollRect;
}

namespace Game {

// Sizes a scrolling list to its items.
class ScrollSizeFitter {
public:
    // Sets the scroll view's height (width unchanged) to spacing × n + n × itemHeight + the top
    // and bottom padding of its content's vertical layout, clamped to minHeight..maxHeight. It
    // counts n spacings, not n − 1. Returns the height set; nothing changes without a view.
    static float UpdateHeight(Engine::ScrollRect* scrollView, int itemNumber, float maxHeight, float minHeight,
                              float itemHeight);
};

}  // namespace Game
