#include "ui/PopupToast.h"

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
}

void PopupToast::Show(const std::string& content, float startY, std::function<void()> /*callback*/, float /*delay*/) {
    _content = content;
    SetActive(true);
    Engine::CanvasGroup* group = _group.Get();
    Engine::Node* groupNode = group ? group->GetNode() : GetNode();
    if (group) group->SetAlpha(0);
    if (groupNode) groupNode->SetLocalPosition({0, startY, 0});
    if (Engine::Text* label = _label.Get()) label->SetText(content);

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
    Engine::DOFade(group, 0, kOutSeconds).SetDelay(kHoldUntil).OnComplete([self] {
        if (self && !self->IsClosed()) self->Close();
    });
}

}  // namespace Game
