// The withdrawal popup and its rows, the history, the WeChat login and the rules, on the shipped
// templates with the host played by fake classes.

#include "economy/WithdrawFixture.h"

#include <limits>

#include "config/G.h"
#include "economy/PopupRules.h"
#include "economy/PopupWeixin.h"
#include "economy/PopupWithdrawal.h"
#include "economy/PopupWithdrawalRecord.h"
#include "economy/RecordItem.h"
#include "economy/WithdrawalItem.h"
#include "ui/UIButton.h"

namespace Game {
namespace {

using nlohmann::json;

// Follows a withdrawal from the popup's request for its options to the host's answer. Opening the
// popup asks for the configuration, the answer builds the rows, and a tap on a row shows a toast,
// opens the WeChat login or sends one withdraw request. The popup accepts a configuration sent by
// the host only while it waits for one, so a test that needs a second list goes through Refreshed,
// or through Answer, which skips the waiting. The history, login and rules popups are tested on
// the same fixture.
class Withdrawal : public WithdrawFixture {
protected:
    // Opening already sends the request, so a configuration given here arrives as its answer.
    // Without one the popup goes on waiting, and a test can send the answer later.
    PopupWithdrawal* Open(const std::string& config = {}) {
        auto* popup = UIMan::Instance().OpenPopup<PopupWithdrawal>(G::Address::PopupWithdrawal);
        EXPECT_NE(popup, nullptr);
        if (!config.empty()) Send(config);
        return popup;
    }
    // Searches only the given view. Rows share button names such as btn_reward, so the row is
    // passed to say which one is meant.
    static void Click(const GKIT::UI::UIElementBase* view, const char* name) {
        auto* b = view->FindUI<UIButton>(name);
        ASSERT_NE(b, nullptr) << name;
        b->OnPointerClick({});
    }
    static float Fill(const WithdrawalItem* row) { return row->FindUI<Engine::Image>("slider")->GetFillAmount(); }
    // The host says the list changed (a withdrawal answered with "refresh"), then sends it.
    void Refreshed(PopupWithdrawal* popup, const json& options) {
        // The first shown row must be ready to withdraw; otherwise the tap sends no request and
        // the answer below has nothing to belong to. Code 7 with the refresh flag asks for a new
        // list without the toast and popup that code 0 brings.
        Click(popup->ShownRows().at(0), "btn_reward");
        Send(Message("withdraw", {{"code", "7"}, {"refresh", true}}));
        Send(Config(options));
    }
    // A configuration handed to the popup as the host's answer would be.
    static void Answer(PopupWithdrawal* popup, const std::string& message) {
        // Parse takes the inner payload as text, so jsonData is cut out of the message and dumped
        // again. The popup's handler is then called directly, which works with no request open.
        auto data = WithdrawData::Parse(json::parse(message)["jsonData"].dump());
        ASSERT_TRUE(data && data->data);
        popup->OnWithDrawConfig(*data->data);
    }
    // The option ids the host was asked to pay, in the order of the requests.
    std::vector<int> WithdrawIds() const {
        std::vector<int> ids;
        for (const auto& c : busi->CallsOf("withdraw")) ids.push_back(std::get<int>(c.args.at(0)));
        return ids;
    }
};

TEST_F(Withdrawal, NewPlayerOptionCountsTheRedPacketsStillToGo) {
    PopupWithdrawal* popup = Open(Config(json::array({Option(1, "0.3", 1)})));
    ASSERT_EQ(popup->ShownRows().size(), 1u);
    WithdrawalItem* row = popup->ShownRows()[0];
    // The host wants 5 red packets and has counted 3, so 2 are still to go and the bar is filled
    // to 3/5, or 0.6.
    EXPECT_EQ(TextOf(row, "txt_describe"), "领取<color=red>2</color>个红包即可提现");
    EXPECT_EQ(TextOf(row, "txt_slider"), "3/5");
    EXPECT_FLOAT_EQ(Fill(row), 0.6f);
    EXPECT_EQ(TextOf(row, "txt_reward"), "提现");
    EXPECT_EQ(TextOf(row, "txt_welfare"), "新人专享");
    EXPECT_TRUE(Shown(row, "walfare_bg"));
    EXPECT_EQ(TextOf(row, "txt_money"), "0.3元");
    EXPECT_EQ(TextOf(row, "txt_time"), "");
    Click(row, "btn_reward");
    // An option that is not ready answers the tap with what is missing and sends no request.
    EXPECT_EQ(toasts, std::vector<std::string>{"再领取2次红包即可提现"});
    EXPECT_TRUE(WithdrawIds().empty());
    // The tap on a new-player option is traced as a visit of the withdrawal page.
    const auto traces = general->CallsOf("onEvent");
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(std::get<std::string>(traces[0].args.at(0)), "withdraw_page");

    // The answer clears the request: a second configuration goes nowhere until the popup asks again.
    busi->answers["getDTSUCCCount"] = 5;
    Send(Config(json::array({Option(1, "0.3", 1)})));
    EXPECT_EQ(TextOf(row, "txt_slider"), "3/5");
    popup->CloseOnce();
    Run(1);
    popup = Open(Config(json::array({Option(1, "0.3", 1)})));
    // The earlier row belonged to the closed popup, so it is looked up afresh. The new popup reads
    // the count of 5 and the option becomes ready.
    row = popup->ShownRows().at(0);
    EXPECT_EQ(TextOf(row, "txt_describe"), "当前可提现<color=red>0.3</color>元");
    EXPECT_EQ(TextOf(row, "txt_slider"), "5/5");
    EXPECT_EQ(TextOf(row, "txt_reward"), "可提现");
    Click(row, "btn_reward");
    EXPECT_EQ(WithdrawIds(), std::vector<int>{1});
}

TEST_F(Withdrawal, RegularOptionsSayWhatIsMissingAndNeverWithdraw) {
    struct Case {
        const char* name;
        json option;
        float money;
        int daily;
        std::string describe, slider;
        float fill;
        // Compared with the row's two flags of those meanings. A row with both set looks ready,
        // yet its tap is refused with a toast of its own.
        bool can, cheating;
        std::string toast;
    };
    // The cases meet the rules one after another. 100.35 against 300 stops at the balance. With
    // 0.5 the balance is enough, but 1 of 3 login days is not, and the bar shows 10 of 80 red
    // packets, 0.125. The 2000 option ignores its 7 days and shows the level, 5 of 5. At level 5
    // of 12 the bar stands at about 0.42 although the row reads as ready. A balance that is no
    // number leaves the bar at 0.
    const Case cases[] = {
        {"balance short", Option(2, "300", 0), 100.35f, 10, "余额满足<color=red>300</color>元", "100.35/300", 100.35f / 300,
         false, false, "还未满足提现条件,再接再厉!"},
        {"login days short", Option(2, "0.5", 0, 1, 3, 0, 1), 100.35f, 10,
         "用户累计登录<color=red>3</color>天<font=\"mht_default\" material=mht_default_outline_white><color=#52B174><b>(1/3)</b></color></font>\r\n每天满足领取80个红包",
         "10/80", 10.0f / 80, false, false, "还未满足提现条件,再接再厉!"},
        {"2000 skips the login rule, level reached", Option(3, "2000", 0, 1, 7, 5), 2500, 0, "等级达到<color=red>5</color>级",
         "Lv5/Lv5", 1, false, false, "还未满足提现条件,再接再厉!"},
        {"level below the option's", Option(4, "50", 0, 1, 0, 12), 100.35f, 90, "当前可提现<color=red>50</color>元",
         "Lv5/Lv12", 5.0f / 12, true, true, "未满足相关条件，不予进行提现"},
        {"balance not a number", Option(5, "abc", 0), 100.35f, 90, "余额满足<color=red>abc</color>元", "100.35/abc", 0, false,
         false, "还未满足提现条件,再接再厉!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Money and the daily count are set before opening, because the rows are worked out from
        // them when the configuration arrives.
        UserMan::Instance().SetUserMoney(c.money);
        busi->answers["getDailyDTSUCCCount"] = c.daily;
        // The observer keeps adding to this list, and the comparison below expects this case's
        // toast alone.
        toasts.clear();
        PopupWithdrawal* popup = Open(Config(json::array({c.option})));
        ASSERT_EQ(popup->ShownRows().size(), 1u);
        WithdrawalItem* row = popup->ShownRows()[0];
        EXPECT_EQ(TextOf(row, "txt_describe"), c.describe);
        EXPECT_EQ(TextOf(row, "txt_slider"), c.slider);
        EXPECT_NEAR(Fill(row), c.fill, 1e-5);
        EXPECT_EQ(TextOf(row, "txt_reward"), "提现");
        EXPECT_EQ(row->isCanWithdraw, c.can);
        EXPECT_EQ(row->isCheating, c.cheating);
        EXPECT_FALSE(Shown(row, "walfare_bg"));
        Click(row, "btn_reward");
        EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
        EXPECT_TRUE(WithdrawIds().empty());
        popup->CloseOnce();
        Run(1);
    }
}

TEST_F(Withdrawal, LimitedTimeRowsComeFirstAndHideWithinATenthOfASecondOfExpiry) {
    busi->answers["getLuckyWithdrawList"] =
        json::array({{{"expireTimeStamp", kNow + 125000}, {"rewardValue", "50"}}, {{"expireTimeStamp", kNow - 1}, {"rewardValue", "9"}}})
            .dump();
    PopupWithdrawal* popup = Open(Config(json::array({Option(1, "0.3", 1)})));
    // Rows counts hidden rows as well: two limited-time options and one regular one.
    ASSERT_EQ(popup->Rows().size(), 3u);
    // The second limited-time option had expired already: hidden at once.
    ASSERT_EQ(popup->ShownRows().size(), 2u);
    WithdrawalItem* row = popup->ShownRows()[0];
    // The host's limited-time entries carry no id, so they are numbered from 1000 in list order.
    // The type checked below is also 1001, which only happens to equal the second row's id.
    EXPECT_EQ(row->Item().id, 1000);
    EXPECT_EQ(popup->Rows()[1]->Item().id, 1001);
    EXPECT_EQ(row->Item().type, 1001);
    EXPECT_EQ(row->Item().residue, -1);
    // The stored tip has no space after the colour tag, while the row's text further down has one,
    // so the two must not be compared with each other.
    EXPECT_EQ(row->Item().tipBar1.value_or(""), "<color=red>余额</color>满足即可提现");
    EXPECT_EQ(TextOf(row, "txt_welfare"), "限时福利");
    EXPECT_EQ(TextOf(row, "txt_time"), "00:02:05");
    EXPECT_EQ(TextOf(row, "txt_describe"), "<color=red>余额</color> 满足即可提现");
    EXPECT_EQ(TextOf(row, "txt_slider"), "100.35/50");
    EXPECT_EQ(TextOf(row, "txt_reward"), "可提现");
    EXPECT_TRUE(row->isCanWithdraw);

    // The countdown follows the host's clock, not the time the runtime has run: 125 s less 60 s
    // leaves 00:01:05. The 0.15 s only give the row time to look at the clock again.
    SetServerTime(kNow + 60000);
    Run(0.15);
    EXPECT_EQ(TextOf(row, "txt_time"), "00:01:05");
    SetServerTime(kNow + 125000);
    Run(0.15);
    EXPECT_TRUE(row->Active()) << "0 ms left still shows";
    SetServerTime(kNow + 125001);
    // One look every tenth of a second plus one frame at 60 frames a second is the longest an
    // expired row may stay.
    Run(0.1 + 1.0 / 60);
    EXPECT_FALSE(row->Active());
}

TEST_F(Withdrawal, CountdownOfStampsFarAwayIsNeverNegativeOrGarbled) {
    // Ten days and 61 seconds would be more than 240 hours, which does not fit two digits. The
    // label has to keep its 8 characters and begin with 00: for this stamp and for the largest
    // possible one.
    for (int64_t expiry : {std::numeric_limits<int64_t>::max(), int64_t{kNow + int64_t{10} * 24 * 3600 * 1000 + 61000}}) {
        busi->answers["getLuckyWithdrawList"] = json::array({{{"expireTimeStamp", expiry}, {"rewardValue", "1"}}}).dump();
        PopupWithdrawal* popup = Open(Config(json::array()));
        ASSERT_EQ(popup->ShownRows().size(), 1u);
        const std::string time = TextOf(popup->ShownRows()[0], "txt_time");
        ASSERT_EQ(time.size(), 8u) << time;
        EXPECT_EQ(time.substr(0, 3), "00:");
        EXPECT_EQ(time.find('-'), std::string::npos);
        popup->CloseOnce();
        Run(1);
    }
    // Taking the current time from the smallest value would overflow and could look like a time
    // far ahead. The option must count as expired, and its missing reward must not matter either.
    busi->answers["getLuckyWithdrawList"] = json::array({{{"expireTimeStamp", std::numeric_limits<int64_t>::min()}}}).dump();
    PopupWithdrawal* popup = Open(Config(json::array()));
    EXPECT_TRUE(popup->ShownRows().empty());
}

TEST_F(Withdrawal, ARefreshWithMoreOptionsAddsRowsAndKeepsEachEarlierRowOnItsOwn) {
    // Makes the new-player option ready, which the tap inside Refreshed needs.
    busi->answers["getDTSUCCCount"] = 5;
    PopupWithdrawal* popup = Open(Config(json::array({Option(1, "0.3", 1), Option(2, "5", 0)})));
    ASSERT_EQ(popup->Rows().size(), 2u);
    WithdrawalItem* first = popup->Rows()[0].Get();
    WithdrawalItem* second = popup->Rows()[1].Get();
    Refreshed(popup, json::array({Option(1, "0.3", 1), Option(2, "5", 0), Option(3, "10", 0), Option(4, "20", 0)}));
    ASSERT_EQ(popup->Rows().size(), 4u);
    // Rows are filled again in place, so pointers to them stay good across a refresh; only the two
    // extra options get new rows.
    EXPECT_EQ(popup->Rows()[0].Get(), first);
    EXPECT_EQ(popup->Rows()[1].Get(), second);
    std::vector<int> ids;
    for (WithdrawalItem* row : popup->ShownRows()) ids.push_back(row->Item().id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(TextOf(popup->Rows()[3].Get(), "txt_money"), "20元");
    // Fewer again: the rows beyond stay hidden, none is made anew.
    Refreshed(popup, json::array({Option(9, "1", 0)}));
    EXPECT_EQ(popup->Rows().size(), 4u);
    ASSERT_EQ(popup->ShownRows().size(), 1u);
    EXPECT_EQ(popup->ShownRows()[0], first);
    // The place in the list decides which row shows an option, not the id: option 9 lands in the
    // row that held option 1.
    EXPECT_EQ(first->Item().id, 9);
}

TEST_F(Withdrawal, RowsStandInTheirPlacesAsSoonAsTheListIsBuilt) {
    PopupWithdrawal* popup = Open(Config(json::array({Option(1, "0.3", 1), Option(2, "5", 0), Option(3, "9", 0)})));
    // No frame runs between the answer and these checks, so the layout must be done while the list
    // is built. A larger y is higher on the screen.
    const auto rows = popup->ShownRows();
    ASSERT_EQ(rows.size(), 3u);
    // Before any frame has run: each row below the one before it.
    EXPECT_GT(rows[0]->GetNode()->LocalPosition().y, rows[1]->GetNode()->LocalPosition().y);
    EXPECT_GT(rows[1]->GetNode()->LocalPosition().y, rows[2]->GetNode()->LocalPosition().y);
}

TEST_F(Withdrawal, ConfigurationsOfAnyShapeShowWhatCanBeShown) {
    // This empty answer uses up the popup's request, so the later configurations are handed over
    // through Answer.
    PopupWithdrawal* popup = Open(Config(json::array()));
    EXPECT_TRUE(popup->ShownRows().empty());
    json many = json::array();
    // Every third option is a new-player one and every even one has none left. Used-up options
    // still get a row, so all 300 are shown.
    for (int i = 0; i < 300; ++i) many.push_back(Option(i, std::to_string(i), i % 3 == 0 ? 1 : 0, i % 2));
    Answer(popup, Config(many));
    EXPECT_EQ(popup->ShownRows().size(), 300u);
    // Missing fields and a balance given as a number.
    Answer(popup, Message("withdraw_config", {{"code", "0"}, {"data", {{"withdrawConfigs", json::array({json::object(), {{"balance", 3}}})}}}}));
    // An option without fields is still shown: its money is just the unit and its residue falls to
    // 0.
    ASSERT_EQ(popup->ShownRows().size(), 2u);
    EXPECT_EQ(TextOf(popup->ShownRows()[0], "txt_money"), "元");
    EXPECT_TRUE(Shown(popup->ShownRows()[0], "btn_reward2")) << "residue 0: used up";
    EXPECT_FALSE(Shown(popup->ShownRows()[0], "btn_reward"));
    EXPECT_EQ(TextOf(popup->ShownRows()[1], "txt_money"), "3元");
    // A configuration without options empties the list.
    Answer(popup, Message("withdraw_config", {{"code", "0"}, {"data", json::object()}}));
    EXPECT_TRUE(popup->ShownRows().empty());
}

TEST_F(Withdrawal, RepeatedTapsSendOneRequestAndTheAnswerRebuildsTheList) {
    busi->answers["getDTSUCCCount"] = 5;
    PopupWithdrawal* popup = Open(Config(json::array({Option(1, "0.3", 1)})));
    WithdrawalItem* row = popup->ShownRows()[0];
    Click(row, "btn_reward");
    // These taps fall while the first request is still open, so they are dropped.
    Click(row, "btn_reward");
    Click(row, "btn_reward");
    EXPECT_EQ(WithdrawIds(), std::vector<int>{1});
    // The one call comes from opening the popup; a tap does not ask for the list.
    EXPECT_EQ(Calls("getNewWithdrawConfig"), 1u);
    // On code 0 the toast is the popup's own text, not the host's message. The refresh flag makes
    // the popup ask for the list a second time.
    Send(Message("withdraw", {{"code", "0"}, {"msg", "领取成功"}, {"refresh", true}}));
    EXPECT_EQ(toasts, std::vector<std::string>{"您已成功提现!"});
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_withdrawal", "popup_money_success"}));
    EXPECT_EQ(Calls("getNewWithdrawConfig"), 2u);
    Send(Config(json::array({Option(1, "0.3", 1, 0), Option(2, "5", 0)})));
    EXPECT_EQ(popup->ShownRows().size(), 2u);
    // The row is the same object as before, now filled with an option that has none left.
    EXPECT_TRUE(Shown(row, "btn_reward2"));
    // After the answer another tap may ask again; a failure shows nothing of its own.
    Answer(popup, Config(json::array({Option(1, "0.3", 1)})));
    Click(row, "btn_reward");
    EXPECT_EQ(WithdrawIds(), (std::vector<int>{1, 1}));
    toasts.clear();
    Send(Message("withdraw", {{"code", "5"}, {"msg", "失败"}}));
    EXPECT_TRUE(toasts.empty());
    // This answer carried no refresh flag, so the list was not asked for again.
    EXPECT_EQ(Calls("getNewWithdrawConfig"), 2u);
}

TEST_F(Withdrawal, ALateAnswerAfterThePopupClosedDoesNothing) {
    busi->answers["getDTSUCCCount"] = 5;
    PopupWithdrawal* popup = Open(Config(json::array({Option(1, "0.3", 1)})));
    Click(popup->ShownRows()[0], "btn_reward");
    // Closes the popup while its withdraw request is still open.
    Click(popup, "btn_close");
    Run(1);
    EXPECT_TRUE(Popups().empty());
    // With the popup open this would bring a toast, the success popup and a new list request. The
    // count of 1 below is the request from opening.
    Send(Message("withdraw", {{"code", "0"}, {"refresh", true}}));
    Run(0.5);
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(Calls("getNewWithdrawConfig"), 1u);
}

TEST_F(Withdrawal, WithoutWeChatEveryTapOpensTheLogin) {
    busi->answers["isWXBind"] = false;
    // Neither option could be paid: one is 2 red packets short and the other needs level 12. The
    // login must come before those checks, so no toast appears.
    PopupWithdrawal* popup = Open(Config(json::array({Option(1, "0.3", 1), Option(4, "50", 0, 1, 0, 12)})));
    for (WithdrawalItem* row : popup->ShownRows()) Click(row, "btn_reward");
    Run(0.5);
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(WithdrawIds().empty());
    // Each tap opens a login popup of its own, hence two of them for two rows.
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_withdrawal", "popup_weixin", "popup_weixin"}));
}

TEST_F(Withdrawal, DetailsButtonsOpenTheRulesWithTheirTexts) {
    PopupWithdrawal* popup = Open();
    Click(popup, "btn_details02");
    PopupRules* rules = popup->LastRules();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->RType, RulesType::CashoutInstructions);
    EXPECT_EQ(TextOf(rules, "label_info"), "") << "no configuration yet: no instructions";
    EXPECT_TRUE(Shown(rules, "title_instructions"));
    EXPECT_FALSE(Shown(rules, "title_rules"));
    Click(rules, "btn_ok");
    Run(1);
    // Still accepted, because the popup was opened without a configuration and its first request
    // is waiting.
    Send(Config(json::array()));
    Click(popup, "btn_details02");
    // Every tip is followed by a line break, the last one too.
    EXPECT_EQ(TextOf(popup->LastRules(), "label_info"), "每天最多提现一次\n到账时间以微信为准\n");
    Click(popup->LastRules(), "btn_close");
    Run(1);
    Click(popup, "btn_details01");
    // Each opening makes a new rules popup, so the pointer is fetched again.
    rules = popup->LastRules();
    EXPECT_EQ(rules->RType, RulesType::ActivityRules);
    EXPECT_TRUE(Shown(rules, "title_rules"));
    EXPECT_EQ(TextOf(rules, "label_info"), PopupWithdrawal::kFailureReasons);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"popup_withdrawal", "popup_rules"}));
}

TEST_F(Withdrawal, OpeningShowsTheBalanceAsksTheHostAndTheInterstitial) {
    UserMan::Instance().SetUserMoney(12345.678f);
    busi->answers["isProcessIns"] = true;
    PopupWithdrawal* popup = Open();
    // Rounded to two decimals, with a comma for the thousands.
    EXPECT_EQ(TextOf(popup, "txt_number"), "12,345.68元");
    EXPECT_EQ(Calls("getNewWithdrawConfig"), 1u);
    // The ad depends on the host's isProcessIns answer, which the fixture sets to false so that
    // the other tests open the popup without one.
    EXPECT_EQ(ads->CallsOf("showAd").size(), 1u);
}

// ---------------------------------------------------------------- history

TEST_F(Withdrawal, HistoryCountsOnlyPaidWithdrawals) {
    auto* popup = UIMan::Instance().OpenPopup<PopupWithdrawalRecord>(G::Address::PopupWithdrawalRecord);
    ASSERT_NE(popup, nullptr);
    // Nothing has been received yet, so the total starts at zero.
    EXPECT_EQ(TextOf(popup, "txt_money"), "<color=yellow>0.00元</color>");
    EXPECT_EQ(busi->CallsOf("getWithdrawRecord").at(0).args.at(0), Engine::JavaValue{0});
    Send(Message("withdraw_record",
                 {{"code", "0"},
                  {"data", json::array({{{"amount", "0.3"}, {"date", "2021-12-22 12:00:00"}, {"status", 1}},
                                        {{"amount", "50"}, {"date", "2021-12-23 09:00:00"}, {"status", 2}},
                                        {{"amount", "20"}, {"date", "2021-12-24 10:00:00"}, {"status", 0}},
                                        {{"amount", "1.25"}, {"date", "昨天"}, {"status", 1}},
                                        {{"amount", "abc"}, {"status", 1}}})}}));
    EXPECT_EQ(popup->RowCount(), 5u);
    // 0.3 and 1.25 were paid and make 1.55. The failed 50 and the pending 20 stay out, and an
    // amount that is no number adds nothing, though all five entries get a row.
    EXPECT_FLOAT_EQ(popup->moneyNume, 1.55f);
    EXPECT_EQ(TextOf(popup, "txt_money"), "<color=yellow>1.55元</color>");
}

// These helpers are static and need no popup, so no fixture is used. The date is cut at spaces:
// the first piece is the day, the second the time, and further pieces are dropped. A status other
// than 1 or 2 reads as under review, as the 7 shows.
TEST(RecordItemText, DateTimeAndStatus) {
    EXPECT_EQ(RecordItem::SplitDate("2021-12-22 12:00:00"), std::make_pair(std::string("2021-12-22"), std::string("12:00:00")));
    EXPECT_EQ(RecordItem::SplitDate("2021-12-22"), std::make_pair(std::string("2021-12-22"), std::string()));
    EXPECT_EQ(RecordItem::SplitDate(""), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(RecordItem::SplitDate("a b c"), std::make_pair(std::string("a"), std::string("b")));
    EXPECT_EQ(RecordItem::StatusText(1), "成功提现");
    EXPECT_EQ(RecordItem::StatusText(2), "提现失败");
    EXPECT_EQ(RecordItem::StatusText(0), "审核中");
    EXPECT_EQ(RecordItem::StatusText(7), "审核中");
}

// ---------------------------------------------------------------- WeChat

TEST_F(Withdrawal, WeChatLoginNeedsTheAgreementAndClosesOnSuccess) {
    auto* popup = UIMan::Instance().OpenPopup<PopupWeixin>(G::Address::PopupWeixin);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->Agreed());
    EXPECT_FALSE(Shown(popup, "agree_icon"));
    // Without the agreement the tap ends in a toast and the host is not asked.
    Click(popup, "btn_login");
    EXPECT_EQ(toasts, std::vector<std::string>{"请同意协议后再次登录"});
    EXPECT_EQ(Calls("wxBind"), 0u);
    Click(popup, "btn_agree");
    EXPECT_TRUE(Shown(popup, "agree_icon"));
    Click(popup, "btn_login");
    // Dropped, because the first login request is still waiting for its answer.
    Click(popup, "btn_login");
    EXPECT_EQ(Calls("wxBind"), 1u);
    // A failed login shows the host's message and leaves the popup open, with the agreement still
    // ticked, so the player can try again.
    Send(Message("wxbind", {{"code", "3"}, {"msg", "授权失败"}}));
    EXPECT_EQ(toasts.back(), "授权失败");
    Run(1);
    EXPECT_EQ(Popups(), std::vector<std::string>{"popup_weixin"});
    Click(popup, "btn_user");
    Click(popup, "btn_privacy");
    EXPECT_EQ(Calls("openUserService"), 1u);
    EXPECT_EQ(Calls("openPrivacy"), 1u);
    Click(popup, "btn_login");
    // Code 0 shows its message too, but then closes the popup; the second that follows lets the
    // closing finish.
    Send(Message("wxbind", {{"code", "0"}, {"msg", "登录成功"}}));
    EXPECT_EQ(toasts.back(), "登录成功");
    Run(1);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(Withdrawal, WeChatBackgroundCloses) {
    auto* popup = UIMan::Instance().OpenPopup<PopupWeixin>(G::Address::PopupWeixin);
    Click(popup, "background");
    // Comes before a frame has run, while the first tap is already closing the popup, and must do
    // no harm.
    Click(popup, "background");
    Run(1);
    EXPECT_TRUE(Popups().empty());
}

}  // namespace
}  // namespace Game
