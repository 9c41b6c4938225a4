// Withdrawals as a player meets them, through the real executable: the balance widget of a
// red-packet popup opens the withdrawal popup, and the host's side is played with `host` lines.
// On the desktop the host has 5 red packets counted (3 needed for the new-player option), 5 today
// (80 needed for regular options), a bound WeChat account, 100.35 yuan, and two limited-time
// options that expired long ago.

#include "Scenario.h"

using namespace Scenario;

namespace {

const std::string kPopups = "UIRoot/root_node/layer_popup/";
// Rows are numbered from 0 and the host's two expired limited-time options take the first two, so
// the first option of a Config is withdrawalItem_2.
const std::string kList = kPopups + "popup_withdrawal/root/list/viewport/content/";


// dump() without an indent puts the message on one line and escapes newlines inside strings, which
// matters because a script command ends at the line's end.
std::string Host(const std::string& action, const Json& payload) {
    return "host " + Json{{"action", action}, {"jsonData", payload}}.dump() + "\n";
}

// In these tests an option of type 1 can be withdrawn with the host's 5 red packets and one of
// type 0 cannot. A residue of 0 marks it used up. The balance is text, so a test can pass one that
// is no number.
Json Option(int id, const std::string& balance, int type, int residue = 1, int totalDdays = 0, int totalLevel = 0) {
    return {{"id", id}, {"balance", balance}, {"type", type}, {"residue", residue}, {"totalDdays", totalDdays},
            {"totalLevel", totalLevel}, {"daysLogin", 0}};
}

// Wraps the options in a successful answer, code "0"; the failure test sends code "1" through Host
// instead.
std::string Config(const Json& options) {
    return Host("withdraw_config", {{"code", "0"}, {"msg", ""}, {"timeStamp", 1},
                                    {"data", {{"daysLogin", 1}, {"level", 3}, {"tipBarList", Json::array({"每天可提现一次"})},
                                              {"withdrawConfigs", options}}}});
}

// A HuanChong red packet (its popup carries the balance widget), then the widget's button.
const std::string kOpenWithdrawal =
    "until Playing\n" +
    Host("redpacket_config", {{"code", "0"}, {"msg", ""},
                              {"config", {{"configId", "hc"}, {"value", 1.5}, {"realSource", 0}, {"showRedUI", true},
                                          {"huanChongStatus", true}}}}) +
    "wait 1\ntap " + kPopups + "popup_huanchong_money/root/money_progress/money_progress/btn_withdrawal\nwait 0.6\n";

}  // namespace

TEST_F(GameRun, AMetOptionIsWithdrawnOnceAndTheRefreshedListShowsTheNewOptions) {
    // The reward button is tapped twice before the host's answer arrives. Dumps: 0 the open popup,
    // 1 the row, 2 after the answer, 3 the list after the new configuration, 4 three seconds
    // later, when the confirmation must be gone.
    const Result r = Play(kOpenWithdrawal + "dump\n" + Config(Json::array({Option(1, "0.3", 1), Option(2, "50", 0)})) +
                          "inspect " + kList + "withdrawalItem_2\n" +
                          "tap " + kList + "withdrawalItem_2/btn_reward\nwait 1.2\ntap " + kList + "withdrawalItem_2/btn_reward\n" +
                          Host("withdraw", {{"code", "0"}, {"msg", "领取成功"}, {"refresh", true}}) + "wait 0.5\ndump\n" +
                          Config(Json::array({Option(1, "0.3", 1, 0), Option(2, "50", 0), Option(3, "100", 0)})) +
                          "inspect " + kList.substr(0, kList.size() - 1) + "\nwait 3\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 5u);
    const auto popups = r.dumps[0]["popups"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(popups.begin(), popups.end(), "popup_withdrawal"), popups.end()) << r.dumps[0]["popups"];
    const Json& row = r.dumps[1];
    EXPECT_EQ(FindNamed(row, "txt_describe")["text"], "当前可提现<color=red>0.3</color>元");
    EXPECT_EQ(FindNamed(row, "txt_reward")["text"], "可提现");
    // The whole array is compared, so a second toast from the second tap would fail here.
    EXPECT_EQ(r.dumps[2]["toasts"], Json::array({"您已成功提现!"}));
    const auto after = r.dumps[2]["popups"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(after.begin(), after.end(), "popup_money_success"), after.end()) << r.dumps[2]["popups"];
    const Json& list = r.dumps[3];
    // An ASSERT, because the rows are indexed below: 0 and 1 are the hidden limited-time ones, 2
    // is option 1, now with residue 0, and 4 is option 3.
    ASSERT_EQ(list["children"].size(), 5u) << "two expired limited-time rows and three options";
    EXPECT_EQ(list["children"][0]["active"], false);
    EXPECT_EQ(list["children"][1]["active"], false);
    EXPECT_EQ(FindNamed(list["children"][2], "btn_reward2")["active"], true) << "the used-up option";
    EXPECT_EQ(FindNamed(list["children"][4], "txt_money")["text"], "100元");
    const auto closed = r.dumps[4]["popups"].get<std::vector<std::string>>();
    EXPECT_EQ(std::find(closed.begin(), closed.end(), "popup_money_success"), closed.end()) << "the confirmation closes itself";
}

TEST_F(GameRun, FailedAndMalformedConfigurationsWaitForAGoodOne) {
    // Four bad answers come first: an error code, a payload that is a string, a number where the
    // option list belongs, and a line that is not JSON. The list is inspected after them and
    // before the good configuration.
    const Result r = Play(kOpenWithdrawal + Host("withdraw_config", {{"code", "1"}, {"msg", "系统繁忙"}}) +
                          "host {\"action\":\"withdraw_config\",\"jsonData\":\"garbage\"}\n"
                          "host {\"action\":\"withdraw_config\",\"jsonData\":{\"code\":\"0\",\"data\":{\"withdrawConfigs\":7}}}\n"
                          "host not json at all\n" +
                          "inspect " + kList.substr(0, kList.size() - 1) + "\n" + Config(Json::array({Option(5, "abc", 0)})) +
                          "inspect " + kList + "withdrawalItem_2\ntap " + kList + "withdrawalItem_2/btn_reward\ndump\n");
    // Code 0 also shows that the line that is not JSON does not end the script with an error.
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_TRUE(r.dumps[0]["children"].empty()) << "no rows before a good answer";
    // The balance "abc" appears in the label as it came, and a tap on the row is answered with the
    // toast for an unmet condition.
    EXPECT_EQ(FindNamed(r.dumps[1], "txt_describe")["text"], "余额满足<color=red>abc</color>元");
    EXPECT_EQ(r.dumps[2]["toasts"], Json::array({"还未满足提现条件,再接再厉!"}));
}

TEST_F(GameRun, TheHistoryTotalsThePaidWithdrawals) {
    const std::string record = kPopups + "popup_withdrawal_record/";
    // After the popup is closed a second, empty history is sent, to see that an answer with no
    // popup to show it does no harm to the running game.
    const Result r = Play(kOpenWithdrawal + "tap " + kPopups + "popup_withdrawal/root/btn_record\nwait 0.6\n" +
                          Host("withdraw_record",
                               {{"code", "0"},
                                {"data", Json::array({{{"id", 1}, {"amount", "0.3"}, {"date", "2026-12-22 12:00:00"}, {"status", 1}},
                                                      {{"id", 2}, {"amount", "5"}, {"date", "2026-12-23 12:00:00"}, {"status", 2}},
                                                      {{"id", 3}, {"amount", "2"}, {"date", "2026-12-24"}, {"status", 1}}})}}) +
                          "inspect " + record + "root/total/txt_money\ninspect " + record +
                          "root/list/viewport/content/recordItem_2\n" + "tap " + record + "root/btn_close\nwait 1\ndump\n" +
                          Host("withdraw_record", {{"code", "0"}, {"data", Json::array()}}) + "dump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 4u);
    // Records with status 1 are summed: 0.3 + 2 = 2.30, printed with two decimals. The 5 has
    // status 2 and is left out; with it the total would be 7.30.
    EXPECT_EQ(r.dumps[0]["text"], "<color=yellow>2.30元</color>");
    // recordItem_2 is the third record, counted from 0. Its date has no time part, so the date
    // label takes all of it and the other label stays empty.
    EXPECT_EQ(FindNamed(r.dumps[1], "txt_month")["text"], "2026-12-24");
    EXPECT_EQ(FindNamed(r.dumps[1], "txt_score")["text"], "");
    EXPECT_EQ(FindNamed(r.dumps[1], "txt_success")["text"], "成功提现");
    const auto popups = r.dumps[2]["popups"].get<std::vector<std::string>>();
    EXPECT_EQ(std::find(popups.begin(), popups.end(), "popup_withdrawal_record"), popups.end());
    EXPECT_EQ(r.dumps[3]["state"], "Playing") << "a late history goes nowhere";
}

TEST_F(GameRun, ALoginAnswerNobodyAskedForChangesNothing) {
    // No login is requested in this script. The three answers are a success, one without a code
    // and one whose payload is an array; even the success must not show its message as a toast.
    const Result r = Play("until Playing\n" + Host("wxbind", {{"code", "0"}, {"msg", "登录成功"}}) +
                          Host("wxbind", {{"msg", "no code"}}) + "host {\"action\":\"wxbind\",\"jsonData\":[1,2]}\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_EQ(r.Last()["toasts"], Json::array());
    EXPECT_EQ(r.Last()["popups"], Json::array());
    EXPECT_EQ(r.Last()["state"], "Playing");
}
