#include "gameplay/FxScore.h"

#include "engine/assets/TemplateAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/res/GRes.h"
#include "gameplay/ScoreItem.h"

namespace Game {

void FxScore::OnCreateOver() {
    ViewBase::OnCreateOver();
    // The item template is an asset the binder refers to: the engine copies templates, and a
    // template copy is what every item must be.
    if (const auto* v = Binder() ? Binder()->variables.Find("score_item") : nullptr)
        _scoreItem = std::dynamic_pointer_cast<const Engine::TemplateAsset>(v->objectValue.asset);
    if (!_scoreItem) Engine::Log::Error("FxScore: the binder lacks the score_item template");
}

void FxScore::Init() {
    for (int i = 0; i < scoreItemNum; ++i)
        if (!MakeItem()) break;
}

ScoreItem* FxScore::MakeItem() {
    Engine::Node* node = GetNode();
    if (!_scoreItem || !node) return nullptr;
    Engine::Node* copy = GKIT::GRes::System().Instantiate(*_scoreItem, node);
    ScoreItem* item = copy ? UIElementBase::Create<ScoreItem>(copy) : nullptr;
    if (item) _items.emplace_back(item);
    return item;
}

void FxScore::ShowScore(int score, Engine::Vec3 pos) {
    ScoreItem* free = nullptr;
    for (const auto& ref : _items)
        if (ScoreItem* item = ref.Get(); item && !item->Shown()) {
            free = item;
            break;
        }
    if (!free) free = MakeItem();
    if (free) free->Play(score, pos);
}

}  // namespace Game
