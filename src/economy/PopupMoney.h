#pragma once

#include <any>
#include <string>
#include <vector>

#include "economy/RedpacketData.h"
#include "economy/RewardPopupBase.h"
#include "framework/ui/ViewNeeds.h"

namespace Game {

// The result popup: announces the amount granted in the wording of its type, plays the
// red-packet fly for the rewards, and closes itself after a moment. It has no buttons.
class PopupMoney : public RewardPopupBase {
public:
    // What it cannot work without in its template (checked when it is made and by the asset check).
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr float kDisplaySeconds = 2.0f;
    static constexpr float kGuideDisplaySeconds = 1.5f;
    static constexpr float kFlyDelaySeconds = 0.1f;
    static constexpr const char* kCommonFormat = "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+{0}元</color>";
    static constexpr const char* kGuideFormat = "再合成任意{0}个球球\r\n即可提现<#F4D405>{1}元</color>";
    static constexpr const char* kMoneyFormat = "闯关辛苦啦\r\n<#F4D405>恭喜获得奖励+{0}元</color>";
    static constexpr const char* kTaskFormat = "任务已完成\r\n<#F4D405>恭喜获得奖励+{0}元</color>";

    void OnCreateOver() override;
    // `paraments` holds, for the guide wording, the number of balls still to merge (at least 1).
    void InitData(const std::string& moneyNum, PopupMoneyType type, std::vector<std::any> paraments = {});

    // The text for a type; the text as it was (`current`) for a type without a wording.
    static std::string Describe(const std::string& moneyNum, PopupMoneyType type, const std::vector<std::any>& paraments,
                                const std::string& current);
    // Whether the type plays the fly effect.
    static bool PlaysFly(PopupMoneyType type) { return type != PopupMoneyType::Guide; }

    Engine::Text* txtRewards() const { return _txtRewards.Get(); }
    std::string describe;
    float displayTime = kDisplaySeconds;

private:
    Engine::Ref<Engine::Text> _txtRewards;
};

// The short confirmation after a withdrawal; it closes itself.
class PopupMoneySuccess : public RewardPopupBase {
public:
    static constexpr float kDisplaySeconds = 2.0f;

    void OnCreateOver() override;
    void Init() override;

private:
    Engine::Ref<Engine::Text> _txtMoney;
};

}  // namespace Game
