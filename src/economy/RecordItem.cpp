/*
 * Fills one row of the withdrawal history from a host record. InitData splits the date text over
 * two labels, then writes the amount and the status with its colour; missing dates and amounts are
 * treated as empty text.
 */
#include "economy/RecordItem.h"

#include "config/TextFormat.h"
#include "economy/WithdrawText.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"

namespace Game {

const GKIT::UI::ViewNeeds& RecordItem::Needs() {
    static const GKIT::UI::ViewNeeds needs{
        "RecordItem", {{"txt_month", "Text"}, {"txt_score", "Text"}, {"txt_money", "Text"}, {"txt_success", "Text"}}, {}};
    return needs;
}

std::pair<std::string, std::string> RecordItem::SplitDate(const std::string& date) {
    const size_t space = date.find(' ');
    // The empty second part is what InitData tests to centre the date.
    if (space == std::string::npos) return {date, {}};
    const size_t next = date.find(' ', space + 1);
    // For "2021-12-22 12:00:00" space is 10 and next is npos, giving characters 0 to 9 and
    // everything from 11 on. A second space ends the time, so "a b c" gives "a" and "b".
    return {date.substr(0, space), date.substr(space + 1, next == std::string::npos ? std::string::npos : next - space - 1)};
}

std::string RecordItem::StatusText(int status) {
    if (status == 1) return "成功提现";
    if (status == 2) return "提现失败";
    // Every status other than 1 and 2 counts as waiting, matching the last colour in InitData.
    return "审核中";
}

void RecordItem::SetText(const char* name, const std::string& text) const {
    if (auto* t = FindUI<Engine::Text>(name)) t->SetText(text);
}

void RecordItem::InitData(const WithdrawRecodeItem& record) {
    const auto [month, time] = SplitDate(record.date.value_or(""));
    SetText("txt_month", month);
    SetText("txt_score", time);
    // A date without a time stands alone in the middle of its column.
    if (auto* t = FindUI<Engine::Text>("txt_month"); t && time.empty()) {
        Engine::Node* n = t->GetNode();
        // Only the height changes; the label keeps its horizontal place in the column.
        n->SetAnchoredPosition({n->AnchoredPosition().x, 0});
    }
    SetText("txt_money", TextFormat::Format("{0}元", WithdrawText::Shown(record.amount.value_or(""))));
    SetText("txt_success", StatusText(record.status));
    // Paid green, refused red, waiting orange.
    if (auto* t = FindUI<Engine::Text>("txt_success"))
        t->SetColor(record.status == 1   ? Engine::Color{0.2f, 0.6f, 0.25f, 1}
                    : record.status == 2 ? Engine::Color{0.85f, 0.2f, 0.15f, 1}
                                         : Engine::Color{0.95f, 0.55f, 0.1f, 1});
}

}  // namespace Game
