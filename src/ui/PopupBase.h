#pragma once

#include "ui/WindowBase.h"

namespace Game {

// A popup: with an animator on its node it opens and closes through the shared controller's
// "Open" and "Close" triggers and finishes on the "open_end" and "close_end" events, staying
// disabled while the animation runs; without one it behaves as a window.
class PopupBase : public WindowBase {
public:
    static constexpr const char* kOpenTrigger = "Open";
    static constexpr const char* kCloseTrigger = "Close";
    static constexpr const char* kOpenEnd = "open_end";
    static constexpr const char* kCloseEnd = "close_end";

    void OnOpen() override;
    void OnClose() override;
    void OnAnimEvent(const std::string& eventName) override;
    // Finishes closing at once, without animation.
    virtual void CloseDirectly(bool playCloseSound);
};

}  // namespace Game
