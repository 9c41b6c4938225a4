#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/ui/ViewNeeds.h"
#include "sdk/records/LuckydrawData.h"
#include "ui/PopupBase.h"

namespace Engine {
class Image;
class Node;
class ScrollRect;
class Text;
}  // namespace Engine

namespace Game {

class UIButton;

// What the final-reward popups share: the countdown labels and the seconds left to a stamp.
struct FinalRewardTime {
    // Whole seconds from now (UTC) to the stamp in milliseconds; 0 once it is past.
    static int64_t SecondsUntil(int64_t stampMilliseconds);
    // "hh:mm:ss", hours held to 99 so that a stamp centuries ahead still reads as a time; under
    // one hour "00:mm:ss".
    static std::string TicketLabel(int64_t seconds);
    // "mm:ss" under one hour, "hh:mm:ss" from one hour on (hours held to 99).
    static std::string BoardLabel(int64_t seconds);
};

// A lottery ticket the host granted: its countdown to its expiry, then it hides itself.
class FinalRewardItemLottery : public ViewBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();

    void OnCreateOver() override;
    void Init() override;
    void InitWithData(int64_t stamp);

    int64_t Id() const { return _id; }
    bool IsTimeout = false;
    std::function<void(FinalRewardItemLottery*)> OnLotteryHandle, OnTimeoutHandle;

private:
    Engine::Routine Countdown();
    void Timeout();

    int64_t _id = 0;
    int64_t _remaining = 0;
    Engine::RoutineHandle _countdown;
    Engine::Ref<UIButton> _btnLottery;
    Engine::Ref<Engine::Text> _txtCountdown;
};

struct FinalRewardItemCashoutVO {
    std::string id;
    int currentNumber = 0;
    int totalNumber = 0;
    int watermelonNumber = 0;
};

// The progress towards the next ticket.
class FinalRewardItemCashout : public ViewBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();
    void OnCreateOver() override;
    void InitWithData(const FinalRewardItemCashoutVO& vo);

private:
    Engine::Ref<Engine::Image> _bar;
    Engine::Ref<Engine::Text> _label, _number;
};

// The prize-pool page: the pool figures, the tickets with their countdowns, the progress row
// and the rules. A ticket opens the lottery board with the host's prizes.
class PopupFinalreward : public PopupBase {
public:
    static constexpr float kItemHeight = 288.0f;
    static constexpr float kMaxListHeight = 638.0f;
    // Set at start-up to open the rules popup; unset, the rules button logs that it is missing.
    static inline std::function<void()> openRules;

    static const GKIT::UI::ViewNeeds& Needs();

    void OnCreateOver() override;
    void Init() override;
    void OnDestroy() override;

    const std::vector<Engine::Ref<FinalRewardItemLottery>>& Items() const { return _items; }
    float ListHeight() const;
    void OnClickLottery(FinalRewardItemLottery* row);

private:
    void UpdateListHeight();
    void CallLottery(int64_t id);

    std::vector<Engine::Ref<FinalRewardItemLottery>> _items;
    Engine::Ref<UIButton> _btnClose, _btnRules;
    Engine::Ref<Engine::Node> _content, _cashoutNode;
    Engine::Ref<Engine::ScrollRect> _scrollView;
    Engine::Ref<Engine::Text> _txtMoney, _txtYesterday;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

struct LuckyDrawVO {
    int64_t id = 0;
    std::vector<LuckydrawData> datas;
};

// One prize cell of the lottery board.
class FinalRewardLotteryCell : public ViewBase {
public:
    static constexpr float kCashTitleRise = 30.0f;
    static const GKIT::UI::ViewNeeds& Needs();
    void OnCreateOver() override;
    void InitWithData(const LuckydrawData& data, bool randomMoney);

private:
    Engine::Ref<Engine::Text> _title, _money;
    Engine::Ref<Engine::Node> _image;
};

// The eight-cell lottery board of one ticket: the pointer runs, slows down and stops on the
// host's prize; a cash prize stops on the top or bottom middle cell, any other on a mystery cell.
class PopupFinalrewardLottery : public PopupBase {
public:
    static constexpr float px = 300.0f;
    static constexpr float py = 290.0f;
    static constexpr int kCells = 8;
    static constexpr std::array<int, kCells> kOrder{0, 1, 2, 4, 7, 6, 5, 3};
    static Engine::Vec2 CellPosition(int position);
    static bool IsMystery(int position) { return position == 3 || position == 7; }
    // The stop position for a prize type and a uniform number in 0..1, moved to a cell the board
    // has when it has fewer than eight; -1 on an empty board.
    static int StopPosition(int rewardType, float r, int cellCount);

    static const GKIT::UI::ViewNeeds& Needs();

    void OnCreateOver() override;
    void Init() override;
    void OnDestroy() override;
    void InitData(const LuckyDrawVO& vo);

    bool IsRunning() const { return _isRunning; }
    int TargetIndex() const { return _targetIndex; }
    int CellCount() const { return _cellCount; }
    int PointerIndex() const { return _pointerIndex; }

private:
    void InitLottery();
    void UpdateButtons();
    void OnClickDraw();
    void OnDrawResult(const LuckydrawResult& result);
    Engine::Routine BoardCountdown();
    Engine::Routine Running(int target);
    void MovePointer(int index);
    void EndDraw();

    bool _isRunning = false;
    int _targetIndex = -1;
    int _cellCount = 0;
    int _pointerIndex = 0;
    LuckyDrawVO _luckyDrawVo;
    std::optional<LuckydrawResult> _result;
    int64_t _remainingTime = 0;
    Engine::Ref<UIButton> _btnClose, _btnLottery, _btnLotteryGray;
    Engine::Ref<Engine::Node> _grid, _pointer;
    Engine::Ref<Engine::Text> _labelCountdown;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The prize of a draw: cash, or a cash-out that leads to the withdrawal popup.
class PopupFinalrewardAward : public PopupBase {
public:
    // Set at start-up to open the withdrawal popup; unset, the cash-out button logs that it is missing.
    static inline std::function<void()> openWithdrawal;

    static const GKIT::UI::ViewNeeds& Needs();
    void OnCreateOver() override;
    void Init() override;
    void InitData(const LuckydrawResult& result);

private:
    void OnClickCashout();
    Engine::Ref<Engine::Node> _cash, _cashout;
    Engine::Ref<UIButton> _btnCash, _btnCashout;
    Engine::Ref<Engine::Text> _cashNumber, _cashoutNumber;
};

}  // namespace Game
