#pragma once

#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "framework/ui/ViewNeeds.h"
#include "sdk/records/PopTaskData.h"
#include "economy/EconomyPopup.h"

namespace Engine {
class Image;
class Node;
class Text;
}  // namespace Engine

namespace Game {

class UIBallIcon;
class UIButton;

// The current task as the host described it when the popup opened: a merge task with the ball
// it asks for (and the next one), or a withdraw task, in progress, ready to claim or claimed.
// The claim asks the host for the reward; its answer shows the result and closes the popup.
class PopupTask : public EconomyPopup {
public:
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr const char* kTitle = "任务奖励";
    static constexpr const char* kTitleDone = "获得奖励";
    static constexpr const char* kOneBallInfo = "“成功合成出";
    static constexpr const char* kBallsInfo = "“成功合成{0}个";
    static constexpr float kClaimedGrey = 0.7f;

    void OnCreateOver() override;
    void Init() override;
    void InitWithData(const PopTaskData& data);

    const std::optional<PopTaskData>& Data() const { return _data; }
    // The text before the current task's ball.
    static std::string CurTaskInfo(int tagNum);
    // True from the claim until its answer.
    bool Claiming() const { return _claiming; }

private:
    void OnClickClose();
    void OnClickCombine();
    void OnClickWithdrawal();
    void OnClickReward();
    void RebuildLayout();
    void Show(const char* name, bool shown) const;
    void SetText(const char* name, const std::string& text) const;

    std::optional<PopTaskData> _data;
    Engine::Ref<UIBallIcon> _curBallIcon, _nextBallIcon;
    bool _claiming = false;
};

}  // namespace Game
