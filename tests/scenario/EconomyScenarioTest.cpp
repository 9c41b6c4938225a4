// The lucky wheel and the sign-in as a player reaches them: the main window's side buttons,
// taps on the popups, and the host's answers played with host messages.

#include "Scenario.h"

#include <algorithm>

using namespace Scenario;

namespace {

const std::string kWindow = "UIRoot/root_node/layer_content/window_game_main/";
const std::string kPopups = "UIRoot/root_node/layer_popup/";

// Compares whole elements, so popup_finalreward does not match popup_finalreward_lottery, a
// difference the ticket test relies on. An empty list gives false, and other popups open at the
// same time do not matter.
bool Has(const Json& list, const std::string& name) {
    return std::find(list.begin(), list.end(), Json(name)) != list.end();
}

class EconomyRun : public GameRun {
protected:
    // The guides are over: the side buttons are free to tap from the first frame.
    void SetUp() override {
        // The base set-up runs first and the flags are written after it, in time for the first
        // Play. They must be JSON numbers under ints: a guide flag of another type reads as not
        // finished, and a guide could then open over the buttons.
        GameRun::SetUp();
        WriteText(Data() / "settings.json",
                  R"({"ints": {"guide_hand_finished": 1, "guide_ball_finished": 1, "first_install_pebble_ball": 1}})");
    }
};

TEST_F(EconomyRun, TheWheelButtonOpensTheWheelWhoseStartSpinsToTheHostsPrizeAndPaysItOut) {
    // The script plays the host itself, 0.2 s after the tap. Counted from that tap, the dumps fall
    // at 1.2 s with the wheel turning and at 2.7 s with the prize open; the prize is taken, and
    // the second press comes at 3.3 s, inside the cooldown. The newline after the host line is a
    // separate literal, because \n inside a raw string would stay two characters.
    const Result r = Play("until Playing\nwait 0.5\ntap " + kWindow + "left/items/btn_luckydraw\nwait 1\ndump\n" +
                          "tap " + kPopups + "popup_luckydraw/root/btn_start\nwait 0.2\n" +
                          R"(host {"action":"rotary_table_reward","jsonData":{"code":"0","rewardType":2,"rewardValue":"0.66"}})" "\n" +
                          "wait 1\ndump\nwait 1.5\ndump\n" + "tap " + kPopups + "popup_reward_props/root/btn_reward\nwait 0.6\n" +
                          "tap " + kPopups + "popup_luckydraw/root/btn_start\nwait 0.1\ndump\n" +
                          "inspect " + kPopups + "popup_luckydraw/root/wheel\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 5u) << r.log;
    EXPECT_TRUE(Has(r.dumps[0]["popups"], "popup_luckydraw")) << r.dumps[0].dump();
    EXPECT_FALSE(Has(r.dumps[1]["popups"], "popup_reward_props")) << "the wheel still turns";
    EXPECT_TRUE(Has(r.dumps[2]["popups"], "popup_reward_props")) << r.dumps[2].dump();
    // Under five seconds after the first request, the spin and the prize over.
    EXPECT_FALSE(Has(r.dumps[3]["popups"], "popup_reward_props"));
    EXPECT_EQ(r.dumps[3]["toasts"], Json::array({"抽奖冷却中..."})) << r.dumps[3].dump();
    // The desktop host's wheel has six slots of known types.
    const Json& wheel = r.dumps[4];
    // The count is asserted before the loop indexes the children; the names run from item_1 to
    // item_6, one above the index.
    ASSERT_EQ(wheel["children"].size(), 6u) << wheel.dump();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(wheel["children"][i]["name"], "item_" + std::to_string(i + 1));
}

TEST_F(EconomyRun, TheSignInButtonOpensTheCalendarAndSigningInShowsTheHostsAmount) {
    // The first dump, a second after the side button, has to show the calendar. The reward popup
    // is looked for only after the host's message, 1.2 s after the tap on btn_receive.
    const Result r = Play("until Playing\nwait 0.5\ntap " + kWindow + "left/items/btn_signin\nwait 1\ndump\n" +
                          "tap " + kPopups + "popup_sign_in/root/btn_receive\nwait 0.2\n" +
                          R"(host {"action":"sign_in_reward","jsonData":{"code":"0","amount":"0.5"}})" "\n" +
                          "wait 1\ndump\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u) << r.log;
    EXPECT_TRUE(Has(r.dumps[0]["popups"], "popup_sign_in")) << r.dumps[0].dump();
    EXPECT_TRUE(Has(r.dumps[1]["popups"], "popup_reward_props")) << r.dumps[1].dump();
}

TEST_F(EconomyRun, ATicketOnThePrizePageLeadsThroughTheBoardToTheAward) {
    // Adjacent literals join into one JSON array of eight prizes, which goes into the host message
    // as an array and not as quoted text. The result played later names rewardId 1, a type 1 prize
    // of 100, and so the award page ends up with the label 100元.
    const std::string prizes =
        R"([{"rewardId":1,"info":"现金大奖","rewardType":1,"rewardValue":"100"},{"rewardId":2,"info":"提现","rewardType":2,"rewardValue":"50"},)"
        R"({"rewardId":3,"info":"现金","rewardType":1,"rewardValue":"5"},{"rewardId":4,"info":"神秘","rewardType":2,"rewardValue":"300"},)"
        R"({"rewardId":5,"info":"现金","rewardType":1,"rewardValue":"1"},{"rewardId":6,"info":"提现","rewardType":2,"rewardValue":"20"},)"
        R"({"rewardId":7,"info":"现金","rewardType":1,"rewardValue":"2"},{"rewardId":8,"info":"神秘","rewardType":2,"rewardValue":"888"}])";
    const std::string page = kPopups + "popup_finalreward/root/";
    const std::string board = kPopups + "popup_finalreward_lottery/root/";
    // The desktop host grants up to three tickets; this seed gives at least one.
    const std::vector<std::string> args = {"--seed", "3", "--now", "2026-12-23T10:00:00"};
    const Result r = Play("until Playing\nwait 0.5\ntap " + kWindow + "right/btn_finalreward\nwait 1\ndump\n" +
                              "tap " + page + "scrollView/viewport/content/item_lottery_0/btn_lottery\nwait 0.1\n" +
                              "host {\"action\":\"luckydraw_config\",\"jsonData\":" + prizes + "}\nwait 1\ndump\n" +
                              "tap " + board + "btn_lottery\nwait 0.1\n" +
                              R"(host {"action":"lucky_result","jsonData":{"code":"0","rewardId":1,"rewardType":1,"rewardValue":"100"}})" "\n" +
                              "wait 3\ninspect " + board + "btn_close\nwait 9\ndump\ninspect " + kPopups +
                              "popup_finalreward_award/root/cash/lable_cash_number\nquit\n",
                          args);
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 5u) << r.log;
    EXPECT_TRUE(Has(r.dumps[0]["popups"], "popup_finalreward")) << r.dumps[0].dump();
    EXPECT_TRUE(Has(r.dumps[1]["popups"], "popup_finalreward_lottery")) << r.dumps[1].dump();
    // Taken 3.1 s after the draw was tapped, when the close button still has to be hidden. The
    // next dump comes nine seconds later, at 12.1 s, and by then the award has replaced the board.
    EXPECT_FALSE(r.dumps[2]["active"].get<bool>()) << "no closing while the pointer runs";
    EXPECT_TRUE(Has(r.dumps[3]["popups"], "popup_finalreward_award")) << r.dumps[3].dump();
    EXPECT_FALSE(Has(r.dumps[3]["popups"], "popup_finalreward_lottery"));
    EXPECT_EQ(r.dumps[4]["text"], "100元");
}

}  // namespace
