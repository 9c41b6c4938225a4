#pragma once

#include <string>

#include "config/LevelConfig.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ui/ViewNeeds.h"
#include "ui/PopupBase.h"

namespace Engine {
class Image;
class Node;
class Text;
}  // namespace Engine

namespace Game {

class GUIInfoData;
class UIButton;

// The withdrawal offer of the first level: merge so many balls to withdraw so much. Its reward
// button leads on to the hand hint.
class PopupGuideWithdraw final : public PopupBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr const char* kInfoFormat = "合成<color=#FF0000>{0}</color>个球球";
    static constexpr float kWindowSeconds = 0.5f;

    void OnCreateOver() override;
    void Init() override;
    void OnOpen() override;
    void OnClickReward();

private:
    Engine::Ref<UIButton> _btnReward;
    Engine::Ref<Engine::Text> _txtInfo, _txtReward;
    Engine::Ref<Engine::Node> _window;
};

// The hand hint that closes the introduction: its close marks the hand guide finished and shows
// the level's target.
class PopupGuideHand final : public PopupBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr float kBallFinishDelay = 1.0f;

    void OnCreateOver() override;
    void Init() override;
    void OnClickClose();

private:
    Engine::Ref<UIButton> _btnClose;
};

// The target ball flying from the middle of the screen into the main window's target bubble,
// with the host's withdrawal prompt above it while the business features are open.
class PopupGuideBall final : public PopupBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();
    static inline const Engine::Vec2 targetSize{164.0f, 164.0f};
    static inline const Engine::Vec2 initialSize{268.0f, 268.0f};
    static constexpr float kRaise = 0.4f;
    static constexpr float kNumberHeight = 50.0f;

    void OnCreateOver() override;
    void Init() override;
    // Right after opening: the level and the world position of the window's target bubble.
    void InitData(const LevelConfig& config, Engine::Vec3 pos);
    void PlayGuideBall();
    void ShowWithdrawPrompt(const GUIInfoData& info);
    // The prompt's text for a phase; empty for a phase that hides the prompt.
    static std::string PromptText(const GUIInfoData& info);

    Engine::Vec3 TargetPos() const { return targetPos; }
    Engine::Node* TargetTransform() const { return targetTransform.Get(); }

    Engine::Vec3 targetPos;
    LevelConfig levelConfig;
    Engine::Ref<Engine::Node> targetTransform;

private:
    void FinishMove();

    Engine::Ref<Engine::Image> _targetBall, _ballNum;
    Engine::Ref<Engine::Node> _iconBg;
    Engine::Ref<Engine::Text> _txtTitle;
    bool _finished = false;
};

// Opens the guide popups when the board asks for them (subscribed once at start-up).
void ConnectGuides();

}  // namespace Game
