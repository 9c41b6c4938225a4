#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ui/ViewBase.h"

namespace Engine {
class TemplateAsset;
}

namespace Game {

class ScoreItem;

// The floating score texts of the board. The items are copies of one score-item template kept
// in a list that never shrinks: ten are made in advance, and one more whenever every item is
// still on screen.
class FxScore : public ViewBase {
public:
    static constexpr int scoreItemNum = 10;

    void OnCreateOver() override;
    void Init() override;

    // A score text at the world position: the first hidden item of the list, or a new one.
    void ShowScore(int score, Engine::Vec3 pos);

    const std::vector<Engine::Ref<ScoreItem>>& Items() const { return _items; }

private:
    ScoreItem* MakeItem();

    std::shared_ptr<const Engine::TemplateAsset> _scoreItem;
    std::vector<Engine::Ref<ScoreItem>> _items;
};

}  // namespace Game
