/*
 * Lists the withdrawal options and sends the chosen one to the host. Init asks for the
 * configuration; OnWithDrawConfig stores it, hides the old rows and fills them again through
 * CreateItem, which adds rows only when the list has grown. A tapped row comes back through
 * OnRewardEvent, which sends its id, and the answer may ask for a fresh configuration, starting
 * the round again. The callbacks hold a Ref and check it on arrival, since the popup can close
 * while a request is on its way.
 */
#include "economy/PopupWithdrawal.h"

#include <string>

#include "config/G.h"
#include "config/TextFormat.h"
#include "economy/PopupMoney.h"
#include "economy/PopupRules.h"
#include "economy/PopupWithdrawalRecord.h"
#include "economy/WithdrawalItem.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "ui/UIButton.h"
#include "ui/UIMan.h"

namespace Game {

const GKIT::UI::ViewNeeds& PopupWithdrawal::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupWithdrawal",
                                           {{"btn_close", "UIButton"},
                                            {"btn_record", "UIButton"},
                                            {"btn_details01", "UIButton"},
                                            {"btn_details02", "UIButton"},
                                            {"txt_number", "Text"},
                                            {"content", ""}},
                                           {}};
    return needs;
}

void PopupWithdrawal::Init() {
    EconomyPopup::Init();
    auto bind = [this](const char* name, void (PopupWithdrawal::*method)()) {
        if (auto* b = FindUI<UIButton>(name)) AddButton(b, ButtonCallback::Member(this, method));
    };
    bind("btn_close", &PopupWithdrawal::OnClickClose);
    bind("btn_record", &PopupWithdrawal::OnClickRecord);
    bind("btn_details01", &PopupWithdrawal::OnClickDetails01);
    bind("btn_details02", &PopupWithdrawal::OnClickDetails02);
    if (auto* t = FindUI<Engine::Text>("txt_number")) t->SetText(TextFormat::Number(UserMan::Instance().UserMoney(), "N") + "元");
    RequestConfig();
    Vendor::Instance().ShowInterstitial("Common", nullptr);
}

void PopupWithdrawal::RequestConfig() {
    Engine::Ref<PopupWithdrawal> self(this);
    Vendor::Instance().GetWithdrawConfig([self](const WithdrawConfig& config) {
        // An answer after the popup closed has no list to fill.
        if (PopupWithdrawal* popup = self.Get(); popup && !popup->Closing()) popup->OnWithDrawConfig(config);
    });
}

void PopupWithdrawal::OnWithDrawConfig(const WithdrawConfig& config) {
    // Stored before any row is built, because CreateItem dereferences _config without a check.
    _config = config;
    // All rows are hidden first and CreateItem shows the ones it fills. After five options and
    // then three, rows 0 to 2 show again while rows 3 and 4 stay hidden for later use.
    for (const auto& row : _withdrawItems)
        if (WithdrawalItem* item = row.Get()) item->SetActive(false);
    // One index runs through both lists, so the host's regular options continue in the row after
    // the last limited one.
    size_t index = 0;
    if (auto lucky = Vendor::Instance().GetLuckyWithdrawList()) {
        for (size_t i = 0; i < lucky->size(); ++i) {
            const LuckyWithdrawConfig& entry = (*lucky)[i];
            WithdrawItem item;
            // The id is built from the position in the lucky list: the first entry gets 1000, the
            // third 1002. OnRewardEvent sends this id back to Vendor, so the order of the list
            // matters.
            item.id = kLimitedIdBase + static_cast<int>(i);
            item.type = WithdrawalItem::kLimitedType;
            item.balance = entry.rewardValue;
            item.expireTime = entry.expireTimeStamp;
            item.residue = -1;
            item.totalDdays = 0;
            item.totalLevel = 0;
            item.tipBar1 = kLimitedTip;
            CreateItem(item, index);
        }
    }
    if (config.withdrawConfigs)
        for (const WithdrawItem& item : *config.withdrawConfigs) CreateItem(item, index);
    // The rows stand in their places at once, not a frame later.
    if (Engine::Node* content = FindUI<Engine::Node>("content"))
        if (auto* layout = content->GetComponent<Engine::VerticalLayoutGroup>()) layout->RebuildImmediate();
}

void PopupWithdrawal::CreateItem(const WithdrawItem& item, size_t& index) {
    // The index never exceeds the list size, because it advances only once a row stands in its
    // slot. An index equal to the size therefore means a new row at the end.
    WithdrawalItem* row = index < _withdrawItems.size() ? _withdrawItems[index].Get() : nullptr;
    if (row) {
        row->SetActive(true);
    } else {
        Engine::Node* content = FindUI<Engine::Node>("content");
        row = content ? UIMan::CreateUI<WithdrawalItem>(G::Address::WithdrawalItem, content) : nullptr;
        // Without a view the option is left out and the index stays, so the next option takes this
        // slot and no gap appears.
        if (!row) return;
        // Each row has a name of its own, so a script can tap any of them.
        row->SetName("withdrawalItem_" + std::to_string(index));
        // A slot whose view is gone is filled again in place, so every row keeps its position.
        if (index < _withdrawItems.size()) _withdrawItems[index] = Engine::Ref<WithdrawalItem>(row);
        else _withdrawItems.emplace_back(row);
    }
    ++index;
    Engine::Ref<PopupWithdrawal> self(this);
    // Set on reused rows too. The row passes its option along, so this callback need not know
    // which option the row currently holds.
    row->OnRewardEvent = [self](const WithdrawItem& chosen) {
        if (PopupWithdrawal* popup = self.Get()) popup->OnRewardEvent(chosen);
    };
    const WithdrawConfig& config = *_config;
    // The player's progress comes from two places: login days and level from the host's
    // configuration, the daily red-packet count from Vendor at this moment.
    row->InitData(item, {config.daysLogin, Vendor::Instance().DailyRedPacketCount(), config.level});
}

std::vector<WithdrawalItem*> PopupWithdrawal::ShownRows() const {
    std::vector<WithdrawalItem*> out;
    for (const auto& row : _withdrawItems)
        if (WithdrawalItem* item = row.Get(); item && item->Active()) out.push_back(item);
    return out;
}

void PopupWithdrawal::OnRewardEvent(const WithdrawItem& item) {
    // One request at a time: taps while it is on its way send nothing more.
    if (_withdrawing || Closing()) return;
    // Raised before the request, so that an answer given within the call can still lower it.
    _withdrawing = true;
    Engine::Ref<PopupWithdrawal> self(this);
    Vendor::Instance().GetWithdraw(item.id, [self](const WithdrawResult& result) {
        if (PopupWithdrawal* popup = self.Get(); popup && !popup->Closing()) popup->OnWithdrawAnswer(result);
    });
}

void PopupWithdrawal::OnWithdrawAnswer(const WithdrawResult& result) {
    // Lowered whatever the result, so a failed withdrawal can be tried again.
    _withdrawing = false;
    if (result.Success()) {
        UIMan::Instance().OpenPopup<PopupMoneySuccess>(G::Address::PopupMoneySuccess);
        UIMan::Instance().Toast(kSucceeded);
    }
    // Independent of success: a failed request can also bring a new configuration. The rows are
    // then refilled in place.
    if (result.refresh) RequestConfig();
}

std::string PopupWithdrawal::InstructionsText() const {
    std::string text;
    if (_config && _config->tipBarList)
        for (const std::string& line : *_config->tipBarList) text += line + "\n";
    return text;
}

void PopupWithdrawal::OpenRules(int type, const std::string& content) {
    auto* rules = UIMan::Instance().OpenPopup<PopupRules>(G::Address::PopupRules);
    if (!rules) return;
    // The type and the text are set before InitRules, so that both are in place when it runs.
    rules->RType = static_cast<RulesType>(type);
    rules->Content = content;
    rules->InitRules();
    _rules = Engine::Ref<PopupRules>(rules);
}

void PopupWithdrawal::OnClickClose() { CloseOnce(); }

void PopupWithdrawal::OnClickRecord() { UIMan::Instance().OpenPopup<PopupWithdrawalRecord>(G::Address::PopupWithdrawalRecord); }

void PopupWithdrawal::OnClickDetails01() { OpenRules(static_cast<int>(RulesType::ActivityRules), kFailureReasons); }

// Before the first configuration answer there are no tip lines: the text is empty.
void PopupWithdrawal::OnClickDetails02() { OpenRules(static_cast<int>(RulesType::CashoutInstructions), InstructionsText()); }

}  // namespace Game
