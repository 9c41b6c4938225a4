#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "framework/ui/ViewBase.h"
#include "gameplay/GameController.h"

namespace Engine {
class Node;
class Text;
}  // namespace Engine

namespace Game {

class UIButton;

// A skill button of the main window ("hammer", "bomb"): the skill's picture, its count as "x{0}"
// on a badge while the player owns some, and the video icon once the count is 0 or less (a press
// then offers a video). Its type is the node's "skill_type" binding. It redraws whenever the
// player's count of its skill changes (the event named after the skill).
class UISkillButton : public ViewBase {
public:
    static constexpr const char* kCountFormat = "x{0}";

    // A click reports the button's skill type here.
    std::function<void(SkillType type)> UseSkillEvent;

    void OnCreateOver() override;
    void Init() override;

    SkillType Type() const { return _skillType; }
    // The count of the button's skill as the player record holds it; 0 for another type.
    int SkillNum() const;
    void UpdateSkillNum(const std::any& data = {});

private:
    void OnClick();

    Engine::Ref<UIButton> _btnSkill;
    Engine::Ref<Engine::Node> _numBg, _iconTv;
    Engine::Ref<Engine::Text> _txtSkillNum;
    SkillType _skillType = SkillType::None;
};

// The name the event bus and the player manager use for a skill ("Hammer", "Bomb"); empty for None.
const char* SkillTypeName(SkillType type);

}  // namespace Game
