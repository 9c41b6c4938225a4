#pragma once

#include "ui/PopupBase.h"

namespace Game {

// A popup of the withdrawal and task screens: its buttons may be tapped again while it closes
// and host answers may come after it closed, so its close operation runs once.
class EconomyPopup : public PopupBase {
public:
    // The close operation (OnClose), unless the popup is closing or closed already.
    void CloseOnce() {
        if (_closing || IsClosed()) return;
        _closing = true;
        OnClose();
    }
    // The same with the before-close hook (Close()).
    void CloseWithHooksOnce() {
        if (_closing || IsClosed()) return;
        _closing = true;
        Close();
    }
    bool Closing() const { return _closing || IsClosed(); }

private:
    bool _closing = false;
};

}  // namespace Game
