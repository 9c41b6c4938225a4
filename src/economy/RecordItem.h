#pragma once

#include <string>
#include <utility>

#include "framework/ui/ViewBase.h"
#include "framework/ui/ViewNeeds.h"
#include "sdk/records/WithdrawData.h"

namespace Game {

// One past withdrawal: its date and time, amount and status.
class RecordItem : public ViewBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();

    void InitData(const WithdrawRecodeItem& record);

    // The date and the time of "2021-12-22 12:00:00"; a text without a space is all date.
    static std::pair<std::string, std::string> SplitDate(const std::string& date);
    static std::string StatusText(int status);

private:
    void SetText(const char* name, const std::string& text) const;
};

}  // namespace Game
