/*
 * Shows a score text at a world position until its animation reports the hide event. Init leaves
 * the item inactive; Play switches it on and triggers the animation, whose frame events come back
 * through OnRootEvent to switch it off again.
 */
#include "gameplay/ScoreItem.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "gameplay/AnimatorHelper.h"
#include "ui/UITextLabel.h"

namespace Game {

void ScoreItem::OnCreateOver() {
    ViewBase::OnCreateOver();
    _root = FindUI<AnimatorHelper>("root");
    _txtScore = FindUI<UITextLabel>("txt_score");
    _scoreItem = FindUI<Engine::Node>("score_item");
    // Without a score_item node, the view's own node is shown and hidden instead.
    if (!_scoreItem) _scoreItem = GetNode();
    if (!_root || !_txtScore) Engine::Log::Error("ScoreItem: the template lacks root (AnimatorHelper) or txt_score (UITextLabel)");
}

void ScoreItem::Init() {
    if (Engine::Node* item = _scoreItem.Get()) item->SetActive(false);
    if (AnimatorHelper* root = _root.Get()) {
        // The callback asks this Ref for the item at each event, because a captured raw pointer
        // could outlive it.
        Engine::Ref<ScoreItem> self(this);
        root->OnFrameEvent = [self](const std::string& key) {
            if (ScoreItem* item = self.Get()) item->OnRootEvent(key);
        };
    }
}

void ScoreItem::Play(int score, Engine::Vec3 worldPos) {
    Engine::Node* item = _scoreItem.Get();
    if (!item) return;
    item->SetActive(true);
    item->SetWorldPosition(worldPos);
    // Points, not a ball: "+4" can never be read as the value of the ball it floats over.
    if (UITextLabel* label = _txtScore.Get()) label->SetText("+" + std::to_string(score));
    if (AnimatorHelper* root = _root.Get()) root->SetTrigger(kOpenTrigger);
}

void ScoreItem::OnRootEvent(const std::string& key) {
    if (key != kHideEvent) return;
    if (Engine::Node* item = _scoreItem.Get()) item->SetActive(false);
}

}  // namespace Game
