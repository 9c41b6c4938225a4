#pragma once

#include <string>

#include "framework/ui/ViewNeeds.h"
#include "economy/EconomyPopup.h"

namespace Game {

enum class RulesType { ActivityRules = 0, CashoutInstructions = 1 };

// A text in a scroll view under one of two titles: why a withdrawal can fail, or the host's
// cash-out instructions. The opener sets RType and Content, then calls InitRules.
class PopupRules : public EconomyPopup {
public:
    static const GKIT::UI::ViewNeeds& Needs();

    void Init() override;
    void InitRules();

    std::string Content;
    RulesType RType = RulesType::ActivityRules;

private:
    void OnClickClose();
};

}  // namespace Game
