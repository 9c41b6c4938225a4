/*
 * Fetches the withdrawal history once and lists it, adding up the successful amounts. Init sends
 * the request and writes the starting total; OnGetRecords then creates the rows, adds to moneyNume
 * and writes the total again.
 */
#include "economy/PopupWithdrawalRecord.h"

#include "config/G.h"
#include "config/TextFormat.h"
#include "economy/RecordItem.h"
#include "economy/WithdrawText.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "sdk/Vendor.h"
#include "ui/UIButton.h"
#include "ui/UIMan.h"

namespace Game {

const GKIT::UI::ViewNeeds& PopupWithdrawalRecord::Needs() {
    static const GKIT::UI::ViewNeeds needs{
        "PopupWithdrawalRecord", {{"btn_close", "UIButton"}, {"content", ""}, {"txt_money", "Text"}}, {}};
    return needs;
}

void PopupWithdrawalRecord::Init() {
    EconomyPopup::Init();
    if (auto* b = FindUI<UIButton>("btn_close")) AddButton(b, ButtonCallback::Member(this, &PopupWithdrawalRecord::OnClickClose));
    Engine::Ref<PopupWithdrawalRecord> self(this);
    Vendor::Instance().GetWithdrawRecord([self](const std::vector<WithdrawRecodeItem>& records) {
        // An answer after the popup closed has nowhere to go.
        if (PopupWithdrawalRecord* popup = self.Get(); popup && !popup->Closing()) popup->OnGetRecords(records);
    });
    // Shows the zero total while the answer is awaited. Had the answer already come inside the
    // call, this would just write the finished sum again.
    WriteTotal();
    Vendor::Instance().ShowInterstitial("Common", nullptr);
}

void PopupWithdrawalRecord::OnClickClose() { CloseOnce(); }

void PopupWithdrawalRecord::WriteTotal() {
    if (auto* t = FindUI<Engine::Text>("txt_money"))
        t->SetText(TextFormat::Format(kTotalFormat, TextFormat::Number(moneyNume, "F2")));
}

void PopupWithdrawalRecord::OnGetRecords(const std::vector<WithdrawRecodeItem>& records) {
    Engine::Node* content = FindUI<Engine::Node>("content");
    // Rows and sum are added to what is there and nothing is cleared, so the same records passed
    // twice would be listed and counted twice.
    for (const WithdrawRecodeItem& record : records) {
        if (content) {
            if (auto* row = UIMan::CreateUI<RecordItem>(G::Address::RecordItem, content)) {
                // Numbered from 0 by rows really created, so a failed creation leaves no gap in
                // the names.
                row->SetName("recordItem_" + std::to_string(_rows));
                row->InitData(record);
                ++_rows;
            }
        }
        // Counted even when no row could be made. A missing or unreadable amount adds 0: parsed
        // amounts of 10 with status 1 and 5 with status 2 give 10.
        if (record.status == 1) moneyNume += WithdrawText::Parse(record.amount.value_or("")).value_or(0.0f);
    }
    if (content)
        if (auto* layout = content->GetComponent<Engine::VerticalLayoutGroup>()) layout->RebuildImmediate();
    WriteTotal();
}

}  // namespace Game
