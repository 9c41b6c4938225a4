#pragma once

#include <functional>

#include "framework/ui/ViewBase.h"

namespace Game {

// A full-screen window: opens at once, closes with a fade of its canvas group when it has one,
// then unregisters from the UI manager, disposes itself and destroys its node.
class WindowBase : public ViewBase {
public:
    // SFX.UIWindowClose: played when a window or popup starts closing.
    static constexpr const char* kCloseSound = "sounds/ui_window_close";
    static constexpr float kFadeOutSeconds = 0.5f;

    std::function<void()> BeforeOpenHandle;
    std::function<void()> FinishOpenHandle;
    std::function<void()> BeforeCloseHandle;
    std::function<void()> FinishCloseHandle;

    void Open();
    void Close();
    // True from the end of closing: the view is gone from the manager and its node is dying.
    bool IsClosed() const { return _closed; }

    virtual void OnBeforeOpen();
    virtual void OnOpen();
    virtual void OnFinishOpen();
    virtual void OnBeforeClose() {}
    virtual void OnClose();
    virtual void OnFinishClose();
    void OnAnimEvent(const std::string& /*eventName*/) override {}

private:
    bool _closed = false;
};

}  // namespace Game
