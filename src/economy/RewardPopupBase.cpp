/*
 * Lets a reward popup accept one answer and close once, however many buttons and callbacks fire.
 * Both close paths test and set the same flag, and an answer is refused after an earlier answer or
 * once closing has begun. Neither flag is reset here, so both last as long as the popup object.
 */
#include "economy/RewardPopupBase.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "ui/UIButton.h"

namespace Game {

std::function<void()> RewardPopupBase::CloseOperation() {
    Engine::Ref<RewardPopupBase> self(this);
    return [self] {
        if (RewardPopupBase* popup = self.Get()) popup->CloseOnce();
    };
}

void RewardPopupBase::CloseOnce() {
    if (_closeRequested || IsClosed()) return;
    // Set before OnClose runs, so a close request made from inside it stops at the guard.
    _closeRequested = true;
    OnClose();
}

void RewardPopupBase::CloseWithHooksOnce() {
    if (_closeRequested || IsClosed()) return;
    _closeRequested = true;
    Close();
}

bool RewardPopupBase::TakeAnswer() {
    if (_received || _closeRequested || IsClosed()) return false;
    _received = true;
    return true;
}

UIButton* RewardPopupBase::Button(const char* name) const { return FindUI<UIButton>(name); }

Engine::Text* RewardPopupBase::Label(const char* name) const { return FindUI<Engine::Text>(name); }

void RewardPopupBase::Show(Engine::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

void RewardPopupBase::SetText(Engine::Text* label, std::string text) {
    if (label) label->SetText(std::move(text));
}

void RewardPopupBase::SetTextFitting(Engine::Text* label, std::string text) {
    if (!label) return;
    label->SetText(std::move(text));
    const Engine::Node* node = label->GetNode();
    if (!node) return;
    const Engine::Vec2 frame = node->Size();
    constexpr float kSmallest = 24.0f;
    // A size of 50 becomes 46, then 42.32, until the text fits or 24 is reached, even if it is
    // still too large there. The size is never raised again, so a label reused for shorter text
    // keeps the smaller type.
    for (int i = 0; i < 32 && label->FontSize() > kSmallest; ++i) {
        const Engine::Vec2 want = label->PreferredSize();
        if (want.x <= frame.x && want.y <= frame.y) break;
        label->SetFontSize(std::max(kSmallest, label->FontSize() * 0.92f));
    }
}

}  // namespace Game
