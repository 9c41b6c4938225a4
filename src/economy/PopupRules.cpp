#include "economy/PopupRules.h"

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "ui/UIButton.h"

namespace Game {

const GKIT::UI::ViewNeeds& PopupRules::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupRules",
                                           {{"label_info", "Text"},
                                            {"btn_close", "UIButton"},
                                            {"btn_ok", "UIButton"},
                                            {"title_rules", ""},
                                            {"title_instructions", ""}},
                                           {}};
    return needs;
}

void PopupRules::Init() {
    EconomyPopup::Init();
    for (const char* name : {"btn_close", "btn_ok"})
        if (auto* b = FindUI<UIButton>(name)) AddButton(b, ButtonCallback::Member(this, &PopupRules::OnClickClose));
}

void PopupRules::OnClickClose() { CloseOnce(); }

void PopupRules::InitRules() {
    if (Engine::Node* n = FindUI<Engine::Node>("title_rules")) n->SetActive(RType == RulesType::ActivityRules);
    if (Engine::Node* n = FindUI<Engine::Node>("title_instructions")) n->SetActive(RType == RulesType::CashoutInstructions);
    if (auto* label = FindUI<Engine::Text>("label_info")) label->SetText(Content);
}

}  // namespace Game
