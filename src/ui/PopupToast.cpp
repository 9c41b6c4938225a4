/*
 * Shows a short message that closes itself. OnCreateOver records the authored font size and box
 * height, Show sets the text, has FitToText size the box, and starts the tweens, the last of which
 * closes the toast.
 */
#include "ui/PopupToast.h"

#include <algorithm>

#include "engine/core/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace Game {

void PopupToast::OnCreateOver() {
    PopupBase::OnCreateOver();
    _root = FindUI<Engine::Node>("root");
    _contentNode = FindUI<Engine::Node>("content");
    _label = FindUI<Engine::Text>("label");
    _group = FindUI<Engine::CanvasGroup>("canvas_group");
    // Read before FitToText changes them, so that each fit starts from the authored values.
    if (Engine::Text* label = _label.Get()) _authoredFontSize = label->FontSize();
    if (Engine::Node* box = _root.Get()) _authoredHeight = box->Size().y;
}

// Needs the text already set, since it measures the label. It does nothing without a label, a box
// or a positive authored font size.
void PopupToast::FitToText() {
    Engine::Text* label = _label.Get();
    Engine::Node* box = _root.Get();
    if (!label || !box || _authoredFontSize <= 0) return;
    label->SetWrap(true);
    label->SetFontSize(_authoredFontSize);
    // The label keeps its margins inside the box as the box grows.
    const float margin = box->Size().y - label->GetNode()->Size().y;
    // The height of kMaxLines lines at the authored size.
    const std::string text = label->GetText();
    // With kMaxLines 4 this is "8", three line breaks and "8": four lines, measured and then
    // replaced by the real text.
    label->SetText(std::string("8") + std::string(kMaxLines - 1, '\n') + "8");
    const float maxTextHeight = label->PreferredSize().y + 1;
    label->SetText(text);
    float textHeight = label->PreferredSize().y;
    // From an authored size of 36 it tries 34, 32 and 30, stopping at the first that fits.
    for (float size = _authoredFontSize - 2; textHeight > maxTextHeight && size >= kMinFontSize; size -= 2) {
        label->SetFontSize(size);
        textHeight = label->PreferredSize().y;
    }
    Engine::Vec2 size = box->Size();
    // Authored height 100, margin 20 and text 60 give max(100, 60 + 20 + 30) = 110.
    size.y = std::max(_authoredHeight, std::min(textHeight, maxTextHeight) + margin + kGrownPadding);
    box->SetSize(size);
}

void PopupToast::Show(const std::string& content, float startY, std::function<void()> /*callback*/, float /*delay*/) {
    _content = content;
    SetActive(true);
    Engine::CanvasGroup* group = _group.Get();
    Engine::Node* groupNode = group ? group->GetNode() : GetNode();
    if (group) group->SetAlpha(0);
    if (groupNode) groupNode->SetLocalPosition({0, startY, 0});
    if (Engine::Text* label = _label.Get()) label->SetText(content);
    FitToText();

    Engine::DOLocalMoveY(groupNode, startY + kRise, kInSeconds);
    if (!group) {
        // A toast without its group only rises, then closes when the fade would have ended.
        Engine::Ref<PopupToast> self(this);
        Delay(kHoldUntil + kOutSeconds, [self] {
            if (self) self->Close();
        });
        return;
    }
    Engine::DOFade(group, 1, kInSeconds);
    Engine::Ref<PopupToast> self(this);
    // Fully visible from 1.0 to 1.5 seconds, closed at 2.0.
    Engine::DOFade(group, 0, kOutSeconds).SetDelay(kHoldUntil).OnComplete([self] {
        if (self && !self->IsClosed()) self->Close();
    });
}

}  // namespace Game
