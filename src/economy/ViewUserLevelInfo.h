#pragma once

#include "engine/core/Object.h"
#include "framework/ui/ViewBase.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Game {

// The user-level line of the combine popup, shown right after a level-up: the current and the
// next level, the experience towards the next one as a bar that fills in, and a line of text.
class ViewUserLevelInfo : public ViewBase {
public:
    static constexpr const char* kLevelFormat = "Lv{0}";
    static constexpr const char* kHighlight = "#FEC70B";
    static constexpr const char* kNeedFormat = "还需领取 <color={0}>{1}</color> 个红包升到 <color={2}>{3}</color> 级";
    static constexpr const char* kReachedFormat = "恭喜您的用户等级达到 <color={0}>{1}</color> 级";
    static constexpr float kBarSeconds = 0.3f;

    void OnCreateOver() override;
    void InitWithData();

    // The bar's end fill: experience over the next level's need, 0..1 (full when the table has no
    // row for the next level).
    float TargetFill() const { return _targetFill; }

private:
    Engine::Ref<Engine::Image> _bar;
    Engine::Ref<Engine::Text> _txtCurLevel, _txtNextLevel, _txtLevelInfo;
    float _targetFill = 0;
};

}  // namespace Game
