// The final reward on its shipped templates against a scripted host: the tickets and their
// countdowns, the list height, the lottery board's cells, where and how its pointer runs and
// stops, and the award.

#include "EconomyFixture.h"

#include "config/G.h"
#include "economy/PopupFinalreward.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"

namespace {

constexpr int64_t kNow = 1798000000000;  // a fixed wall clock, in milliseconds

// Even ids become type 1 and odd ids type 2, with ten times the id as value: Prizes(2) holds prize
// 0 of type 1 worth "0" and prize 1 of type 2 worth "10". A count of zero gives "[]".
std::string Prizes(int count) {
    std::string s = "[";
    for (int i = 0; i < count; ++i)
        s += (i ? "," : "") + std::string(R"({"rewardId":)") + std::to_string(i) + R"(,"info":"prize )" + std::to_string(i) +
             R"(","rewardType":)" + (i % 2 ? "2" : "1") + R"(,"rewardValue":")" + std::to_string(10 * i) + R"("})";
    return s + "]";
}

class FinalRewardTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        // Fixes the time before any page opens, so that stamps made by In lie a known distance
        // ahead.
        Engine::Clock::Simulate(kNow);
        busi->answers["getNextDrawWatermelon"] = int32_t{5};
        busi->answers["getNextDrawGap"] = int32_t{2};
    }
    void TearDown() override {
        // A test may leave a lambda here that refers to its own local variable, so the hook is
        // cleared first.
        Game::PopupFinalrewardAward::openWithdrawal = nullptr;
        EconomyFixture::TearDown();
        // The system clock returns last, after the base teardown has closed the popups that count
        // down by the simulated one.
        Engine::Clock::UseSystem();
    }
    void Tickets(const std::string& list) { busi->answers["getLuckyData"] = list; }
    // Counts from kNow and not from the clock's present reading, so a stamp does not shift as a
    // test runs: In(600) is 1798000600000.
    static std::string In(int64_t seconds) { return std::to_string(kNow + seconds * 1000); }
    Game::PopupFinalreward* OpenPage() {
        auto* page = ui->OpenPopup<Game::PopupFinalreward>(Game::G::Address::PopupFinalReward);
        runtime.RunFor(0.1);
        return page;
    }
    // Opens the board without going through a ticket or the host's config message. The end time is
    // taken from the clock's present reading, so secondsLeft holds however long the test has
    // already run.
    Game::PopupFinalrewardLottery* OpenBoard(int prizes, int64_t secondsLeft = 600) {
        auto* board = ui->OpenPopup<Game::PopupFinalrewardLottery>(Game::G::Address::PopupFinalLottery);
        if (!board) return nullptr;
        Game::LuckyDrawVO vo{Engine::Clock::UtcMilliseconds() + secondsLeft * 1000, *Game::LuckydrawData::GetLuckydrawList(Prizes(prizes))};
        board->InitData(vo);
        runtime.RunFor(0.5);
        return board;
    }
    static void Result(int type, const char* value = "8") {
        Send("lucky_result", R"({"code":"0","rewardId":1,"rewardType":)" + std::to_string(type) + R"(,"rewardValue":")" +
                                 value + R"("})");
    }
};

TEST_F(FinalRewardTest, ThreeLiveTicketsClampTheListTo638AndAnExpiredOneIsHiddenAtOnce) {
    Tickets(In(600) + "," + In(300) + "," + In(90));
    auto* page = OpenPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Items().size(), 3u);
    EXPECT_FLOAT_EQ(page->ListHeight(), 638.0f) << "3 x 288 = 864, held to 638";
    Engine::Node* root = page->GetNode();
    EXPECT_EQ(TextOf(root, "root/scrollView/viewport/content/item_lottery_1/txt_countdown"), "00:05:00");
    // A point in the second place from the end has exactly one digit after it, as in "12.5", where
    // it is at index 2 of 4 characters.
    EXPECT_EQ(TextOf(root, "root/pool/txt_money").find('.'), TextOf(root, "root/pool/txt_money").size() - 2) << "one decimal";
    // Of the 5 needed for the next draw 2 are still missing, hence 3/5 and the 2 below.
    EXPECT_EQ(TextOf(root, "root/finalreword_item_cashout/progress_cashout_label"), "3/5");
    EXPECT_EQ(TextOf(root, "root/finalreword_item_cashout/txt_number"), "2");
    page->CloseDirectly(false);
    runtime.RunFor(0.1);

    Tickets(In(-5) + "," + In(600));
    page = OpenPage();
    ASSERT_EQ(page->Items().size(), 2u);
    EXPECT_TRUE(page->Items()[0]->IsTimeout);
    EXPECT_FALSE(page->Items()[0]->Active());
    EXPECT_EQ(TextOf(page->Items()[0]->GetNode(), "txt_countdown"), "00:00:00");
    // The expired ticket keeps its row among the items but takes no height, so two tickets measure
    // 288 and not 576.
    EXPECT_FLOAT_EQ(page->ListHeight(), 288.0f);
}

TEST_F(FinalRewardTest, ATicketCountsDownEverySecondThenLeavesTheListAndFarOrBrokenStampsStayReadable) {
    // One ticket about to end, two entries to be dropped, one some 3000 years ahead and one long
    // past. The LL keeps the product of seconds from overflowing an int.
    Tickets(In(2) + ", junk ,," + In(3000LL * 365 * 24 * 3600) + "," + In(-1000000000));
    auto* page = OpenPage();
    ASSERT_NE(page, nullptr);
    std::vector<std::string> labels;
    for (const auto& row : page->Items()) labels.push_back(TextOf(row->GetNode(), "txt_countdown"));
    ASSERT_EQ(page->Items().size(), 3u) << "the garbage entry is no ticket";
    EXPECT_EQ(labels, (std::vector<std::string>{"00:00:02", "99:59:59", "00:00:00"}));
    EXPECT_FLOAT_EQ(page->ListHeight(), 576.0f);
    runtime.RunFor(1.0);
    EXPECT_EQ(TextOf(page->Items()[0]->GetNode(), "txt_countdown"), "00:00:01");
    // Brings the total to 2.6 s, past the 2 s ticket, and leaves only the far one to give the list
    // its height.
    runtime.RunFor(1.5);
    EXPECT_TRUE(page->Items()[0]->IsTimeout);
    EXPECT_FLOAT_EQ(page->ListHeight(), 288.0f) << "the list shrinks as a ticket runs out";
}

TEST_F(FinalRewardTest, NoTicketsGiveAnEmptyListOfHeightZero) {
    Tickets("");
    auto* page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Items().empty());
    EXPECT_FLOAT_EQ(page->ListHeight(), 0.0f);
}

TEST_F(FinalRewardTest, ATicketOpensTheBoardWithTheHostsPrizesInTheBoardsOrder) {
    Tickets(In(600));
    auto* page = OpenPage();
    Click(page->Items()[0]->GetNode(), "btn_lottery");
    EXPECT_EQ(Calls("getLuckDrawConfig"), 1);
    // The click only asks; the prizes come back as a message, and the board is looked for after
    // it.
    Send("luckydraw_config", Prizes(8));
    auto* board = ui->FindPopup<Game::PopupFinalrewardLottery>();
    ASSERT_NE(board, nullptr);
    Engine::Node* grid = board->GetNode()->Find("root/grid");
    // Positions run clockwise round a 3 by 3 ring from the top left, while prizes are listed row
    // by row with the centre left out. So position 3, at the right of the middle row, holds prize
    // 4, and position 4, the bottom right corner, holds prize 7.
    const int order[] = {0, 1, 2, 4, 7, 6, 5, 3};
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE(p);
        Engine::Node* cell = grid->Find("cell_" + std::to_string(p + 1));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->AnchoredPosition(), Game::PopupFinalrewardLottery::CellPosition(p));
        EXPECT_EQ(TextOf(cell, "txt_title"), "prize " + std::to_string(order[p]));
        const bool cash = order[p] % 2 == 0;
        EXPECT_EQ(Shown(cell, "image"), cash);
        EXPECT_EQ(Shown(cell, "txt_money"), !cash);
        if (!cash) {
            EXPECT_EQ(TextOf(cell, "txt_money"), p == 3 || p == 7 ? "???元" : std::to_string(10 * order[p]) + "元");
        }
    }
    EXPECT_EQ(Game::PopupFinalrewardLottery::CellPosition(4), (Engine::Vec2{300, -290}));
}

TEST_F(FinalRewardTest, ACashPrizeStopsOnlyOnTheMiddleCellsAndACashOutOnlyOnTheMysteryCells) {
    using L = Game::PopupFinalrewardLottery;
    // The values close in on the border: exactly 0.5 still picks the far cell, 5 or 7, and 0.5001
    // the near one, 1 or 3.
    for (float r : {0.0f, 0.25f, 0.5f, 0.5001f, 0.99f, 1.0f}) {
        EXPECT_EQ(L::StopPosition(1, r, 8), r > 0.5f ? 1 : 5) << r;
        // Any type other than 1 is handled as a cash-out, unknown ones included.
        for (int type : {0, 2, 3, -1}) EXPECT_EQ(L::StopPosition(type, r, 8), r > 0.5f ? 3 : 7) << r << " " << type;
    }
    // A short board stops only on a cell it has.
    EXPECT_EQ(L::StopPosition(1, 0.1f, 5), 1);
    // Cell 7 is missing from a board of five, so the other mystery cell is taken. With three cells
    // neither exists and the last one, 2, has to do; with none the answer is -1.
    EXPECT_EQ(L::StopPosition(2, 0.1f, 5), 3);
    EXPECT_EQ(L::StopPosition(2, 0.9f, 3), 2);
    EXPECT_EQ(L::StopPosition(1, 0.9f, 1), 0);
    EXPECT_EQ(L::StopPosition(1, 0.9f, 0), -1);
}

TEST_F(FinalRewardTest, ThePointerHoldsThenRunsAtLeastSixSecondsWithTheCloseButtonHiddenAndStopsOnTheTarget) {
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        auto* board = OpenBoard(8);
        ASSERT_NE(board, nullptr);
        EXPECT_TRUE(Shown(board->GetNode(), "root/btn_close"));
        Click(board->GetNode(), "root/btn_lottery");
        // The type doubles as the running count, as the first pass makes one call and the second
        // brings it to two.
        EXPECT_EQ(Calls("luckDraw"), type);
        EXPECT_FALSE(Shown(board->GetNode(), "root/btn_close")) << "no closing while the pointer runs";
        EXPECT_TRUE(Shown(board->GetNode(), "root/btn_lottery_gray"));
        Result(type);
        ASSERT_TRUE(board->IsRunning());
        runtime.RunFor(0.45);
        EXPECT_EQ(board->PointerIndex(), 0) << "holds the first cell for half a second";
        runtime.RunFor(0.1);
        EXPECT_EQ(board->PointerIndex(), 1);
        // Adds up to 5.85 s since the result, just short of the six-second minimum.
        runtime.RunFor(5.3);
        EXPECT_TRUE(board->IsRunning()) << "a draw lasts at least six seconds";
        EXPECT_EQ(ui->FindPopup<Game::PopupFinalrewardAward>(), nullptr);
        const int target = board->TargetIndex();
        EXPECT_TRUE(type == 1 ? (target == 1 || target == 5) : (target == 3 || target == 7)) << target;
        // The runs below may destroy the board, so it is followed through a Ref, which can be
        // tested, and not through the raw pointer.
        Engine::Ref<Game::PopupFinalrewardLottery> alive(board);
        // Steps one frame at a time to catch the moment of stopping, and gives up after 600
        // frames, or 10 s.
        for (int i = 0; i < 600 && alive && alive->IsRunning(); ++i) runtime.RunFor(1.0 / 60);
        ASSERT_TRUE(alive) << "the board is still closing";
        EXPECT_EQ(alive->PointerIndex(), target);
        auto* award = ui->FindPopup<Game::PopupFinalrewardAward>();
        ASSERT_NE(award, nullptr);
        EXPECT_EQ(Shown(award->GetNode(), "root/cash"), type == 1);
        EXPECT_EQ(Shown(award->GetNode(), "root/cashout"), type != 1);
        // The cash label is filled in for both types; only the visible group differs.
        EXPECT_EQ(TextOf(award->GetNode(), "root/cash/lable_cash_number"), "8元");
        runtime.RunFor(1.0);
        EXPECT_EQ(ui->FindPopup<Game::PopupFinalrewardLottery>(), nullptr) << "the board closed";
        award->CloseDirectly(false);
        runtime.RunFor(0.1);
    }
}

TEST_F(FinalRewardTest, AShortPrizeListFillsTheCellsItHasAndTheCashOutStopsOnItsMysteryCell) {
    auto* board = OpenBoard(5);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->CellCount(), 5);
    EXPECT_EQ(board->GetNode()->Find("root/grid/cell_6"), nullptr);
    // Cell 5 (position 4) would show prize 7, which a five-prize list lacks: it stays empty.
    EXPECT_EQ(TextOf(board->GetNode()->Find("root/grid/cell_5"), "txt_title"), "");
    Click(board->GetNode(), "root/btn_lottery");
    Result(2);
    // The target is certain although the draw is random: one half gives 3 directly, and the other
    // gives 7, which falls back to 3.
    EXPECT_EQ(board->TargetIndex(), 3);
}

TEST_F(FinalRewardTest, AFailedDrawOrACountdownEndingMidDrawClosesTheBoardWithoutAnAward) {
    auto* board = OpenBoard(8);
    Click(board->GetNode(), "root/btn_lottery");
    Send("lucky_result", R"({"code":"1","msg":"no"})");
    runtime.RunFor(1.0);
    EXPECT_EQ(ui->FindPopup<Game::PopupFinalrewardLottery>(), nullptr);
    EXPECT_EQ(ui->FindPopup<Game::PopupFinalrewardAward>(), nullptr);

    // Only 2.5 s are left when the draw begins, less than the six it needs, so the countdown must
    // end it.
    board = OpenBoard(8, 3);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(TextOf(board->GetNode(), "root/countdown/label_countdown"), "00:03") << "half a second in";
    Click(board->GetNode(), "root/btn_lottery");
    Result(1);
    runtime.RunFor(4.0);
    EXPECT_EQ(ui->FindPopup<Game::PopupFinalrewardLottery>(), nullptr) << "closed by its countdown";
    // Runs past the time when the draw would have stopped, to show that no award follows late.
    runtime.RunFor(8.0);
    EXPECT_EQ(ui->FindPopup<Game::PopupFinalrewardAward>(), nullptr);
    Result(1);  // an answer after the board went away
    runtime.RunFor(8.0);
    EXPECT_EQ(ui->FindPopup<Game::PopupFinalrewardAward>(), nullptr);
}

TEST_F(FinalRewardTest, TheCashOutAwardClosesAndOpensTheWithdrawal) {
    int opened = 0;
    Game::PopupFinalrewardAward::openWithdrawal = [&] { ++opened; };
    auto* award = ui->OpenPopup<Game::PopupFinalrewardAward>(Game::G::Address::PopupFinalAward);
    ASSERT_NE(award, nullptr);
    award->InitData(*Game::LuckydrawResult::Parse(R"({"code":"0","rewardType":2,"rewardValue":"30"})"));
    runtime.RunFor(0.5);
    EXPECT_EQ(TextOf(award->GetNode(), "root/cashout/lable_cashout_number"), "30元");
    Click(award->GetNode(), "root/cashout/btn_cashout");
    // Checked before the clock moves on: the withdrawal opens with the click itself and does not
    // wait for the award to finish closing.
    EXPECT_EQ(opened, 1);
    runtime.RunFor(1.0);
    EXPECT_EQ(ui->FindPopup<Game::PopupFinalrewardAward>(), nullptr);
}

}  // namespace
