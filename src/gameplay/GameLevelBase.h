#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ui/ViewBase.h"
#include "framework/ui/ViewNeeds.h"

namespace Engine {
class Node;
}

namespace Game {

// The level scene: the walled box with its floor, drop anchor and the warning and dead lines.
// Its coordinates are the ball node's: balls are compared with the lines directly.
class GameLevelBase : public ViewBase {
public:
    // The binder variables the view cannot work without (checked when the view is made and by --check-assets).
    static const GKIT::UI::ViewNeeds& Needs();
    // Clones the level scene "game_main/game_level_{id}" under `parent`, binds it and initialises
    // it; null, with a log line, when the scene cannot be made.
    static GameLevelBase* Create(Engine::Node* parent, int id);

    void OnCreateOver() override;
    void InitWithData(int id);

    int ID = 0;

    Engine::Node* GroundNode() const { return _ground.Get(); }
    Engine::Vec2 GroundPos() const;
    void SetGroundPos(Engine::Vec2 pos);
    // Where new balls appear (the drop anchor's local position when bound).
    Engine::Vec2 EnterPos() const { return _enterPos; }
    Engine::Node* DeadNode() const { return _dead.Get(); }
    Engine::Node* WarningNode() const { return _warning.Get(); }

    // The inside of the box in the coordinates of `frame` (the ball node): across from the left
    // wall's inner face to the right wall's, up from the floor's top to the lower wall top. None
    // when the scene lacks "wall_left", "wall_right" or the floor, or their colliders.
    std::optional<Engine::Rect> Inside(const Engine::Node* frame) const;

    // The top of the box's walls as drawn, in the scene's own coordinates; none without walls.
    std::optional<float> Top() const;
    // The same in the coordinates of `frame` (the ball node).
    std::optional<float> TopIn(const Engine::Node* frame) const;
    // A screen too short for the whole box: lowers the box's top to `top` (scene coordinates) when
    // it lies higher. The walls, the board behind them, the drop point and the warning and dead
    // lines move down together and the floor stays, so the box loses height below the dead line
    // while the band the waiting ball hangs in, and the lines under it, keep their distances from
    // the box's top. Answers how far they moved (0 when the box already fits).
    float LowerTopTo(float top);
    // How far the box's top was lowered (0 for the box as authored).
    float Lowered() const { return _lowered; }

    void ShowWarning();
    void HideWarning();
    bool WarningShown() const;

private:
    Engine::Ref<Engine::Node> _ground, _anchorDrop, _dead, _warning, _warningLine, _wallLeft, _wallRight;
    Engine::Vec2 _enterPos;
    float _lowered = 0;
};

}  // namespace Game
