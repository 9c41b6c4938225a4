#pragma once

#include <optional>
#include <vector>

#include "economy/EconomyPopup.h"
#include "engine/core/Object.h"
#include "framework/ui/ViewNeeds.h"
#include "sdk/records/WithdrawData.h"

namespace Game {

class PopupRules;
class WithdrawalItem;

// The cash-out options the host offers, limited-time ones first, each telling the player what is
// still missing; a met option sends the withdrawal request. Also opens the history, the two
// explanatory texts and, while no WeChat account is bound, the login popup.
class PopupWithdrawal : public EconomyPopup {
public:
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr const char* kFailureReasons =
        "<size=55><#EE824D>提现失败原因包括：</color></size>\r\n1.游戏未绑定微信\r\n2.微信未绑定银行卡\r\n3.玩家所在地区，网络波动导致\r\n\r\n<size=55><#EE824D>提现失败解决方案：</color></size>\r\n1.绑定微信且实名认证，其次绑定银行卡\r\n2.尝试切换网络状态或次日进行登录提现";
    static constexpr const char* kLimitedTip = "<color=red>余额</color>满足即可提现";
    static constexpr const char* kSucceeded = "您已成功提现!";
    static constexpr int kLimitedIdBase = 1000;

    void Init() override;
    void OnWithDrawConfig(const WithdrawConfig& config);
    void OnRewardEvent(const WithdrawItem& item);

    const std::optional<WithdrawConfig>& Config() const { return _config; }
    const std::vector<Engine::Ref<WithdrawalItem>>& Rows() const { return _withdrawItems; }
    // The rows showing, in list order.
    std::vector<WithdrawalItem*> ShownRows() const;
    PopupRules* LastRules() const { return _rules.Get(); }
    // True from a withdrawal request until its answer.
    bool Withdrawing() const { return _withdrawing; }
    // The instruction text of "btn_details02": every tip line followed by "\n".
    std::string InstructionsText() const;

private:
    void RequestConfig();
    void CreateItem(const WithdrawItem& item, size_t& index);
    void OnWithdrawAnswer(const WithdrawResult& result);
    void OpenRules(int type, const std::string& content);
    void OnClickClose();
    void OnClickRecord();
    void OnClickDetails01();
    void OnClickDetails02();

    std::optional<WithdrawConfig> _config;
    std::vector<Engine::Ref<WithdrawalItem>> _withdrawItems;
    Engine::Ref<PopupRules> _rules;
    bool _withdrawing = false;
};

}  // namespace Game
