#pragma once

#include "framework/ui/ViewNeeds.h"
#include "ui/PopupBase.h"

namespace Game {

// The hammer's prompt: a short line with the hammer's icon telling the player to tap a ball. It
// has no buttons and never takes a touch; it closes itself as soon as its opening animation has
// finished.
class PopupPrompt : public PopupBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();

    void Init() override;
};

}  // namespace Game
