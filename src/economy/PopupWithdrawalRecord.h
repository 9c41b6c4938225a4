#pragma once

#include <vector>

#include "economy/EconomyPopup.h"
#include "framework/ui/ViewNeeds.h"
#include "sdk/records/WithdrawData.h"

namespace Game {

class RecordItem;

// The withdrawal history as the host keeps it, one row a withdrawal, with the sum of the
// successful ones.
class PopupWithdrawalRecord : public EconomyPopup {
public:
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr const char* kTotalFormat = "<color=yellow>{0}元</color>";

    void Init() override;
    void OnGetRecords(const std::vector<WithdrawRecodeItem>& records);

    // The sum of the successful withdrawals shown.
    float moneyNume = 0;
    size_t RowCount() const { return _rows; }

private:
    void WriteTotal();
    void OnClickClose();

    size_t _rows = 0;
};

}  // namespace Game
