/*
 * Shows a caller-supplied text under one of two titles and sizes the label to fit it. Init only
 * wires the buttons; the visible state comes from InitRules, which reads RType and Content at the
 * moment it is called, so changing either later needs another call.
 */
#include "economy/PopupRules.h"

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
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
    // Both buttons do the same thing, and one that is not found is skipped.
    for (const char* name : {"btn_close", "btn_ok"})
        if (auto* b = FindUI<UIButton>(name)) AddButton(b, ButtonCallback::Member(this, &PopupRules::OnClickClose));
}

void PopupRules::OnClickClose() { CloseOnce(); }

void PopupRules::InitRules() {
    if (Engine::Node* n = FindUI<Engine::Node>("title_rules")) n->SetActive(RType == RulesType::ActivityRules);
    if (Engine::Node* n = FindUI<Engine::Node>("title_instructions")) n->SetActive(RType == RulesType::CashoutInstructions);
    auto* label = FindUI<Engine::Text>("label_info");
    if (!label) return;
    label->SetText(Content);
    // The label grows with its text, so the scroll view scrolls over all of it.
    Engine::Node* node = label->GetNode();
    Engine::Vec2 size = node->Size();
    // Measured after SetText, since the height depends on the new text; the width stays as it was.
    size.y = label->PreferredSize().y;
    node->SetSize(size);
    // The parent's layout is rebuilt at once so that it takes in the label's new height.
    if (Engine::Node* content = node->Parent())
        if (auto* layout = content->GetComponent<Engine::VerticalLayoutGroup>()) layout->RebuildImmediate();
}

}  // namespace Game
