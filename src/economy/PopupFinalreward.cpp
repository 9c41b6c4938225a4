/*
 * Carries the player from the final-reward page to a prize. The page makes one row per ticket
 * stamp; a tap on a row fetches the prizes and opens the board, whose draw asks the host for a
 * result, runs the pointer and opens the award popup. The stamp, in UTC milliseconds, is both the
 * ticket's id and its expiry, and travels along to the draw. Countdowns read the clock once and
 * then count their own one-second waits. Host answers are dropped when their popup is closed or
 * destroyed.
 */
#include "economy/PopupFinalreward.h"

#include <algorithm>

#include "config/G.h"
#include "config/TextFormat.h"
#include "economy/PopupLuckyDraw.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/res/ResMan.h"
#include "sdk/Vendor.h"
#include "ui/ScrollSizeFitter.h"
#include "ui/UIButton.h"
#include "ui/UIMan.h"

namespace Game {

namespace {

// Passed with the interstitial request of the page, the board and the award popup alike.
constexpr const char* kInterstitialSource = "2";
// The largest time that fits two-digit hours, 99:59:59.
constexpr int64_t kMaxShownSeconds = 99 * 3600 + 59 * 60 + 59;

// Expects no negative number, which the clamp in HoursMinutesSeconds ensures: 7 gives "07" and 12
// gives "12".
std::string TwoDigits(int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// 3725 seconds give "01:02:05": one hour, 62 minutes modulo 60, and 5 seconds left over. Negative
// times show as zero.
std::string HoursMinutesSeconds(int64_t seconds) {
    seconds = std::clamp<int64_t>(seconds, 0, kMaxShownSeconds);
    return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
}

// This helper and the two below skip a null reference, so a part that was not found leaves the
// rest of the screen working.
void SetText(const Engine::Ref<Engine::Text>& label, const std::string& text) {
    if (Engine::Text* t = label.Get()) t->SetText(text);
}

void SetShown(const Engine::Ref<Engine::Node>& node, bool shown) {
    if (Engine::Node* n = node.Get()) n->SetActive(shown);
}

void SetShown(const Engine::Ref<UIButton>& button, bool shown) {
    if (UIButton* b = button.Get()) b->GetNode()->SetActive(shown);
}

}  // namespace

// ---- time

int64_t FinalRewardTime::SecondsUntil(int64_t stampMilliseconds) {
    // A stamp that is past or exactly now gives 0. Otherwise the part below a second is dropped,
    // so 1999 milliseconds ahead count as 1 second.
    const int64_t now = Engine::Clock::UtcMilliseconds();
    if (stampMilliseconds <= now) return 0;
    return (stampMilliseconds - now) / 1000;
}

// Keeps the hours even when they are zero: 59 seconds read "00:00:59".
std::string FinalRewardTime::TicketLabel(int64_t seconds) { return HoursMinutesSeconds(seconds); }

// Below an hour the first three characters, the hours and their colon, are cut: 3599 gives
// "59:59", while 3600 gives "01:00:00". The cut relies on the hours having two digits.
std::string FinalRewardTime::BoardLabel(int64_t seconds) {
    const std::string full = HoursMinutesSeconds(seconds);
    return seconds < 3600 ? full.substr(3) : full;
}

// ---- FinalRewardItemLottery

const GKIT::UI::ViewNeeds& FinalRewardItemLottery::Needs() {
    static const GKIT::UI::ViewNeeds needs{"FinalRewardItemLottery",
                                           {{"btn_lottery", UIButton::kTypeName}, {"txt_countdown", "Text"}},
                                           {}};
    return needs;
}

void FinalRewardItemLottery::OnCreateOver() {
    ViewBase::OnCreateOver();
    _btnLottery = Engine::Ref<UIButton>(FindUI<UIButton>("btn_lottery"));
    _txtCountdown = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_countdown"));
}

void FinalRewardItemLottery::Init() {
    ViewBase::Init();
    if (UIButton* b = _btnLottery.Get()) AddButton(b, [this] {
            if (!IsTimeout && OnLotteryHandle) OnLotteryHandle(this);
        });
}

// Stopping the old countdown first lets a row be filled again without two routines lowering the
// same _remaining.
void FinalRewardItemLottery::InitWithData(int64_t stamp) {
    _id = stamp;
    _remaining = FinalRewardTime::SecondsUntil(stamp);
    StopRoutine(_countdown);
    _countdown = StartRoutine(Countdown());
}

// Shows the time before lowering it: from 3 the label reads 3, 2, 1, and three seconds after the
// start it reads 0 and the row times out. A stamp already past gets there without a wait.
Engine::Routine FinalRewardItemLottery::Countdown() {
    for (;;) {
        if (_remaining <= 0) {
            SetText(_txtCountdown, FinalRewardTime::TicketLabel(0));
            Timeout();
            co_return;
        }
        SetText(_txtCountdown, FinalRewardTime::TicketLabel(_remaining));
        --_remaining;
        co_await Engine::WaitForSeconds(1.0);
    }
}

void FinalRewardItemLottery::Timeout() {
    // Set before the handler is called, because the page's UpdateListHeight leaves out the rows
    // that have this flag.
    IsTimeout = true;
    SetActive(false);
    if (OnTimeoutHandle) OnTimeoutHandle(this);
}

// ---- FinalRewardItemCashout

const GKIT::UI::ViewNeeds& FinalRewardItemCashout::Needs() {
    // The parts stand in the last group here and are read with Find; InitWithData skips those that
    // are null.
    static const GKIT::UI::ViewNeeds needs{"FinalRewardItemCashout",
                                           {},
                                           {{"progress_cashout_bar", "Image"},
                                            {"progress_cashout_label", "Text"},
                                            {"txt_number", "Text"}}};
    return needs;
}

void FinalRewardItemCashout::OnCreateOver() {
    ViewBase::OnCreateOver();
    _bar = Engine::Ref<Engine::Image>(Find<Engine::Image>("progress_cashout_bar"));
    _label = Engine::Ref<Engine::Text>(Find<Engine::Text>("progress_cashout_label"));
    _number = Engine::Ref<Engine::Text>(Find<Engine::Text>("txt_number"));
}

void FinalRewardItemCashout::InitWithData(const FinalRewardItemCashoutVO& vo) {
    // A total of 0 gives an empty bar instead of a division by zero; 30 of 40 fills it to 0.75.
    const float fill = vo.totalNumber > 0 ? static_cast<float>(vo.currentNumber) / static_cast<float>(vo.totalNumber) : 0.0f;
    if (Engine::Image* bar = _bar.Get()) bar->SetFillAmount(fill);
    SetText(_label, TextFormat::Format("{0}/{1}", {vo.currentNumber, vo.totalNumber}));
    SetText(_number, TextFormat::Number(vo.watermelonNumber));
}

// ---- PopupFinalreward

const GKIT::UI::ViewNeeds& PopupFinalreward::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupFinalreward",
                                           {{"root", ""},
                                            {"btn_close", UIButton::kTypeName},
                                            {"scrollView", "ScrollRect"},
                                            {"content", ""},
                                            {"finalreword_item_cashout", ""},
                                            {"btn_rules", UIButton::kTypeName},
                                            {"txt_money", "Text"},
                                            {"txt_yesterday_money", "Text"}},
                                           {}};
    return needs;
}

void PopupFinalreward::OnCreateOver() {
    PopupBase::OnCreateOver();
    _btnClose = Engine::Ref<UIButton>(FindUI<UIButton>("btn_close"));
    _btnRules = Engine::Ref<UIButton>(FindUI<UIButton>("btn_rules"));
    _scrollView = Engine::Ref<Engine::ScrollRect>(FindUI<Engine::ScrollRect>("scrollView"));
    _content = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("content"));
    _cashoutNode = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("finalreword_item_cashout"));
    _txtMoney = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_money"));
    _txtYesterday = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_yesterday_money"));
}

void PopupFinalreward::Init() {
    PopupBase::Init();
    if (UIButton* b = _btnClose.Get()) AddButton(b, ButtonCallback::Member<WindowBase>(this, &WindowBase::Close));
    // The operation is looked up at the tap, so it may be set after the popup has opened.
    if (UIButton* b = _btnRules.Get()) AddButton(b, [] {
            if (openRules)
                openRules();
            else
                Engine::Log::Warning(std::string("PopupFinalreward: the rules popup is not in this build (") +
                                     G::Address::PopupRules + ")");
        });

    Vendor& vendor = Vendor::Instance();
    const float pool = vendor.FinalRewardCashNumber();
    const int yesterday = vendor.FinalRewardPerBonusNumber();

    // Without stamps the page has no ticket rows, but the cash-out row and the amounts are still
    // filled.
    if (const auto stamps = vendor.GetLuckyDrawData()) {
        Engine::Ref<PopupFinalreward> self(this);
        for (size_t i = 0; i < stamps->size(); ++i) {
            Engine::Node* content = _content.Get();
            auto* row = content ? GKIT::ResMan::CreateUI<FinalRewardItemLottery>(G::Address::FinalrewardItemLottery, content)
                                : nullptr;
            // The first row that cannot be made ends the list; the rows before it stay.
            if (!row) break;
            row->SetName(TextFormat::Format("item_lottery_{0}", static_cast<int>(i)));
            // Both handlers go through a reference that is checked when they run, so a row that
            // calls after the page is gone reaches nothing.
            row->OnLotteryHandle = [self](FinalRewardItemLottery* r) {
                if (PopupFinalreward* page = self.Get()) page->OnClickLottery(r);
            };
            row->OnTimeoutHandle = [self](FinalRewardItemLottery*) {
                if (PopupFinalreward* page = self.Get()) page->UpdateListHeight();
            };
            // The row is in the list and has its handlers before its countdown starts; otherwise a
            // stamp already past could time out without the page hearing of it.
            _items.emplace_back(row);
            row->InitWithData((*stamps)[i]);
        }
    }
    // Also needed when no row was made, so that the scroll view is sized for an empty list.
    UpdateListHeight();

    if (Engine::Node* node = _cashoutNode.Get())
        if (auto* cashout = AddSubUI<FinalRewardItemCashout>(node)) {
            // The progress is what the gap leaves of the total: a total of 10 with a gap of 3
            // passes on 7, 10 and 3.
            const int total = Vendor::NextDrawWatermelon(), gap = Vendor::NextDrawGap();
            cashout->InitWithData({"1", total - gap, total, gap});
        }
    if (Engine::Node* content = _content.Get()) content->SetAnchoredPosition({0, 0});
    SetText(_txtMoney, TextFormat::Number(pool, "0.0"));
    SetText(_txtYesterday, TextFormat::Number(yesterday));
    vendor.ShowInterstitial(kInterstitialSource, {});
}

// The flag is cleared before the base class tears down, so an answer that arrives between this
// call and the object's end is dropped too. After that end the weak pointer no longer locks.
void PopupFinalreward::OnDestroy() {
    *_alive = false;
    PopupBase::OnDestroy();
}

float PopupFinalreward::ListHeight() const {
    const Engine::ScrollRect* view = _scrollView.Get();
    return view && view->GetNode() ? view->GetNode()->Size().y : 0.0f;
}

// Timed-out rows stay in _items and are only left out of the count, so the list shrinks by one row
// at each timeout, up to which kMaxListHeight limits it.
void PopupFinalreward::UpdateListHeight() {
    const int live = static_cast<int>(std::count_if(_items.begin(), _items.end(), [](const auto& ref) {
        const FinalRewardItemLottery* row = ref.Get();
        return row && !row->IsTimeout;
    }));
    ScrollSizeFitter::UpdateHeight(_scrollView.Get(), live, kMaxListHeight, 0, kItemHeight);
}

void PopupFinalreward::OnClickLottery(FinalRewardItemLottery* row) {
    if (row) CallLottery(row->Id());
}

// The answer may come much later, so the lambda touches the page only after the weak pointer, the
// flag and IsClosed have been checked. The id goes to the board with the prizes, so that the draw
// is made for the ticket that was tapped.
void PopupFinalreward::CallLottery(int64_t id) {
    std::weak_ptr<bool> alive = _alive;
    Vendor::Instance().GetLuckyDrawConfig([this, alive, id](const std::vector<LuckydrawData>& datas) {
        auto a = alive.lock();
        if (!a || !*a || IsClosed()) return;
        auto* board = UIMan::Instance().OpenPopup<PopupFinalrewardLottery>(G::Address::PopupFinalLottery);
        if (board) board->InitData({id, datas});
    });
}

// ---- FinalRewardLotteryCell

const GKIT::UI::ViewNeeds& FinalRewardLotteryCell::Needs() {
    static const GKIT::UI::ViewNeeds needs{"FinalRewardLotteryCell",
                                           {{"txt_title", "Text"}, {"txt_money", "Text"}, {"image", ""}},
                                           {}};
    return needs;
}

void FinalRewardLotteryCell::OnCreateOver() {
    ViewBase::OnCreateOver();
    _title = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_title"));
    _money = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_money"));
    _image = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("image"));
}

void FinalRewardLotteryCell::InitWithData(const LuckydrawData& data, bool randomMoney) {
    SetShown(_image, false);
    if (Engine::Text* money = _money.Get()) money->GetNode()->SetActive(false);
    if (data.rewardType == 1) {
        SetShown(_image, true);
        if (Engine::Text* title = _title.Get()) {
            Engine::Node* n = title->GetNode();
            // The rise is added to the present position, so it is right for one call per cell; a
            // second call would lift the title again.
            n->SetAnchoredPosition(n->AnchoredPosition() + Engine::Vec2{0, kCashTitleRise});
        }
    } else if (Engine::Text* money = _money.Get()) {
        money->GetNode()->SetActive(true);
        money->SetText(randomMoney ? "???元" : data.rewardValue.value_or("0") + "元");
    }
    SetText(_title, data.info.value_or(""));
}

// ---- PopupFinalrewardLottery

Engine::Vec2 PopupFinalrewardLottery::CellPosition(int position) {
    // Positions run clockwise from the top left: 0 to 2 along the top, 3 at the right, 4 to 6 back
    // along the bottom, 7 at the left. The pointer visits them in this order, and an index out of
    // range is held at the nearest end.
    static const std::array<Engine::Vec2, kCells> positions{
        Engine::Vec2{-px, py}, {0, py}, {px, py}, {px, 0}, {px, -py}, {0, -py}, {-px, -py}, {-px, 0}};
    return positions[static_cast<size_t>(std::clamp(position, 0, kCells - 1))];
}

// Gives a board position, not an index into the prize list. Cash stops at 1 or 5, other rewards at
// 3 or 7, and r picks one of the two. With fewer cells the other one is tried: cash with r 0.2 and
// 4 cells wants 5, which is missing, and takes 1. Other rewards on 3 cells find neither and take
// 2. No cells give -1.
int PopupFinalrewardLottery::StopPosition(int rewardType, float r, int cellCount) {
    if (cellCount <= 0) return -1;
    const bool cash = rewardType == 1;
    int first = cash ? 1 : 3, second = cash ? 5 : 7;
    const int chosen = r > 0.5f ? first : second, other = chosen == first ? second : first;
    if (chosen < cellCount) return chosen;
    if (other < cellCount) return other;
    // A short board: the last cell it has.
    return cellCount - 1;
}

const GKIT::UI::ViewNeeds& PopupFinalrewardLottery::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupFinalrewardLottery",
                                           {{"btn_close", UIButton::kTypeName},
                                            {"btn_lottery", UIButton::kTypeName},
                                            {"grid", ""},
                                            {"label_countdown", "Text"},
                                            {"pointer", ""},
                                            {"btn_lottery_gray", UIButton::kTypeName}},
                                           {}};
    return needs;
}

void PopupFinalrewardLottery::OnCreateOver() {
    PopupBase::OnCreateOver();
    _btnClose = Engine::Ref<UIButton>(FindUI<UIButton>("btn_close"));
    _btnLottery = Engine::Ref<UIButton>(FindUI<UIButton>("btn_lottery"));
    _btnLotteryGray = Engine::Ref<UIButton>(FindUI<UIButton>("btn_lottery_gray"));
    _grid = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("grid"));
    _pointer = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("pointer"));
    _labelCountdown = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("label_countdown"));
}

void PopupFinalrewardLottery::Init() {
    PopupBase::Init();
    if (UIButton* b = _btnClose.Get()) AddButton(b, [this] {
            // Tested here as well as in UpdateButtons, so a tap cannot close the board during a
            // draw.
            if (!_isRunning) Close();
        });
    if (UIButton* b = _btnLottery.Get()) AddButton(b, ButtonCallback::Member(this, &PopupFinalrewardLottery::OnClickDraw));
}

// Same order as on the page: the flag goes down first, so a late draw result finds it cleared.
void PopupFinalrewardLottery::OnDestroy() {
    *_alive = false;
    PopupBase::OnDestroy();
}

void PopupFinalrewardLottery::InitData(const LuckyDrawVO& vo) {
    _luckyDrawVo = vo;
    // Computed afresh from the stamp, so the time the prize request took is already gone from the
    // board's countdown.
    _remainingTime = FinalRewardTime::SecondsUntil(vo.id);
    StartRoutine(BoardCountdown());
    InitLottery();
    Vendor::Instance().ShowInterstitial(kInterstitialSource, {});
}

void PopupFinalrewardLottery::InitLottery() {
    _isRunning = false;
    UpdateButtons();
    MovePointer(0);
    const auto& datas = _luckyDrawVo.datas;
    Engine::Node* grid = _grid.Get();
    for (int p = 0; p < kCells && p < static_cast<int>(datas.size()) && grid; ++p) {
        // The loop counts board positions; kOrder tells which prize of the host's list lies at
        // each of them.
        const size_t prize = static_cast<size_t>(kOrder[static_cast<size_t>(p)]);
        auto* cell = GKIT::ResMan::CreateUI<FinalRewardLotteryCell>(G::Address::LotteryCell, grid);
        // Cells made so far stay and are counted, and StopPosition works with that number.
        if (!cell) break;
        cell->SetName(TextFormat::Format("cell_{0}", p + 1));
        // A short prize list fills the cells it reaches; a cell whose prize is missing stays empty.
        if (prize < datas.size()) cell->InitWithData(datas[prize], IsMystery(p));
        else cell->InitWithData(LuckydrawData{}, IsMystery(p));
        cell->SetAnchoredPos(CellPosition(p));
        ++_cellCount;
    }
    if (datas.size() < static_cast<size_t>(kCells))
        Engine::Log::Warning(TextFormat::Format("PopupFinalrewardLottery: the board has {0} prizes, not 8",
                                                static_cast<int>(datas.size())));
}

// During a draw the gray button takes the place of the draw button, and the close button is
// hidden.
void PopupFinalrewardLottery::UpdateButtons() {
    SetShown(_btnLotteryGray, _isRunning);
    SetShown(_btnLottery, !_isRunning);
    SetShown(_btnClose, !_isRunning);
}

void PopupFinalrewardLottery::OnClickDraw() {
    if (_isRunning) return;
    // Set before the request goes out, so a second tap while the host is still answering does not
    // draw again.
    _isRunning = true;
    UpdateButtons();
    std::weak_ptr<bool> alive = _alive;
    Vendor::Instance().LuckyDraw(_luckyDrawVo.id, [this, alive](const LuckydrawResult& result) {
        auto a = alive.lock();
        if (!a || !*a || IsClosed()) return;
        OnDrawResult(result);
    });
}

void PopupFinalrewardLottery::OnDrawResult(const LuckydrawResult& result) {
    // A failed draw closes the board without an award popup.
    if (!result.Success()) {
        Close();
        return;
    }
    // Kept for EndDraw, which opens the award from it once the pointer has stopped.
    _result = result;
    // The random number only picks the place where the pointer stops. The reward is already fixed
    // by the host's result.
    _targetIndex = StopPosition(result.rewardType, Engine::Random::Global().Value(), _cellCount);
    // Without cells there is nothing to run over, so the award opens at once.
    if (_targetIndex < 0) {
        _isRunning = false;
        EndDraw();
        return;
    }
    StartRoutine(Running(_targetIndex));
}

// Runs beside the draw and counts like a ticket row, but at zero it closes the whole board.
Engine::Routine PopupFinalrewardLottery::BoardCountdown() {
    for (;;) {
        if (_remainingTime <= 0) {
            SetText(_labelCountdown, FinalRewardTime::BoardLabel(0));
            Engine::Log::Info(": Lottery is timeout closed");
            // Cleared so that a pointer run still under way stops at its next check, without going
            // through EndDraw.
            _isRunning = false;
            Close();
            co_return;
        }
        SetText(_labelCountdown, FinalRewardTime::BoardLabel(_remainingTime));
        --_remainingTime;
        co_await Engine::WaitForSeconds(1.0);
    }
}

// Moves the pointer one position per wait, for at least 6 seconds, and then on to the target. The
// target must lie between 0 and kCells - 1, as StopPosition ensures, or the loop would not meet
// it.
Engine::Routine PopupFinalrewardLottery::Running(int target) {
    Engine::Log::Info(TextFormat::Format("Lottery index: {0}", target));
    double interval = 0.5, elapsed = 0;
    const double speed = 0.05;
    int index = 0;
    while (_isRunning && !IsClosed()) {
        MovePointer(index);
        co_await Engine::WaitForSeconds(interval);
        // The board may have timed out or closed during the wait, so both conditions are checked
        // again before the pointer moves on.
        if (!_isRunning || IsClosed()) co_return;
        elapsed += interval;
        // The pace follows the elapsed time. Up to 2 seconds the waits shrink from 0.5 by 0.05
        // each, then they stay at 0.1 up to 4 seconds, then they grow by 0.05 up to 6. From there
        // the last wait is kept until the pointer stands on the target, at most seven steps
        // further.
        if (elapsed < 2) {
            interval = std::max(interval - speed, 0.1);
        } else if (elapsed < 4) {
            interval = 0.1;
        } else if (elapsed < 6) {
            interval = std::min(interval + speed, 0.5);
        } else if (index == target) {
            _isRunning = false;
            EndDraw();
            co_return;
        }
        // After position 7 comes 0 again. The pointer goes round all eight places even when fewer
        // cells were made.
        index = (index + 1) % kCells;
    }
}

void PopupFinalrewardLottery::MovePointer(int index) {
    _pointerIndex = index;
    if (Engine::Node* p = _pointer.Get()) p->SetAnchoredPosition(CellPosition(index));
}

// The award opens before the board closes. Without a stored result the board just closes.
void PopupFinalrewardLottery::EndDraw() {
    if (_result) {
        auto* award = UIMan::Instance().OpenPopup<PopupFinalrewardAward>(G::Address::PopupFinalAward);
        if (award) award->InitData(*_result);
    }
    Close();
}

// ---- PopupFinalrewardAward

const GKIT::UI::ViewNeeds& PopupFinalrewardAward::Needs() {
    static const GKIT::UI::ViewNeeds needs{"PopupFinalrewardAward",
                                           {{"cash", ""},
                                            {"cashout", ""},
                                            {"btn_cashout", UIButton::kTypeName},
                                            {"lable_cash_number", "Text"},
                                            {"lable_cashout_number", "Text"},
                                            {"btn_cash", UIButton::kTypeName}},
                                           {}};
    return needs;
}

void PopupFinalrewardAward::OnCreateOver() {
    PopupBase::OnCreateOver();
    _cash = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("cash"));
    _cashout = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("cashout"));
    _btnCash = Engine::Ref<UIButton>(FindUI<UIButton>("btn_cash"));
    _btnCashout = Engine::Ref<UIButton>(FindUI<UIButton>("btn_cashout"));
    _cashNumber = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("lable_cash_number"));
    _cashoutNumber = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("lable_cashout_number"));
}

void PopupFinalrewardAward::Init() {
    PopupBase::Init();
    if (UIButton* b = _btnCash.Get()) AddButton(b, ButtonCallback::Member<WindowBase>(this, &WindowBase::Close));
    if (UIButton* b = _btnCashout.Get()) AddButton(b, ButtonCallback::Member(this, &PopupFinalrewardAward::OnClickCashout));
}

void PopupFinalrewardAward::InitData(const LuckydrawResult& result) {
    // Type 1 means cash here as it does in StopPosition and in the cells, so the three have to
    // agree.
    const bool cash = result.rewardType == 1;
    SetShown(_cash, cash);
    SetShown(_cashout, !cash);
    const std::string amount = result.rewardValue.value_or("0") + "元";
    SetText(_cashNumber, amount);
    // The cash-out panel has its own label; it shows the same amount.
    SetText(_cashoutNumber, amount);
    Vendor::Instance().ShowInterstitial(kInterstitialSource, {});
}

void PopupFinalrewardAward::OnClickCashout() {
    // The award is closed first, so the withdrawal popup does not open on top of it.
    Close();
    if (openWithdrawal)
        openWithdrawal();
    else
        Engine::Log::Warning(std::string("PopupFinalrewardAward: the withdrawal popup is not in this build (") +
                             G::Address::PopupWithdrawal + ")");
}

}  // namespace Game
