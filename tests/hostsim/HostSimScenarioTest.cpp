// The whole game against the host simulator: the real executable with the device wrappers on
// the Java bridge, the host in a Java VM of the game's own (host-sim/README.md). Nothing here
// plays the host's side with `host` lines, except where a test misbehaves on purpose.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "scenario/Scenario.h"

namespace Scenario {
namespace {

const std::string kPopups = "UIRoot/root_node/layer_popup/";
const std::string kMoneyLabel = "UIRoot/root_node/layer_content/window_game_main/top/withdrawal/money_bg/txt_money";

using Names = std::vector<std::string>;
Names Popups(const Json& dump) { return dump["popups"].get<Names>(); }

// Pairs of 2s that fall onto each other at three places: three merges, none of them a level's target.
std::string ThreeMerges() {
    const float low = FloorTop() + Radius(2), high = low + 2 * Radius(2) + 20;
    std::string s;
    for (int x : {-330, 0, 330})
        s += "spawn 2 " + std::to_string(x) + " " + std::to_string(low) + "\nspawn 2 " + std::to_string(x) + " " +
             std::to_string(high) + "\n";
    return s + "wait 1.5\n";
}

// A new player's first start: the new-player packet comes 1.5 s after the balance is first read;
// the player takes it (its button plays a video) and waits for the answer.
const std::string kTakeNewPlayerPacket =
    "until Playing\nwait 2.5\ntap " + kPopups + "popup_new_money/root/btn_reward\nwait 2\n";


class HostSim : public GameRun {
protected:
    void TearDown() override {
        ::unsetenv("PLUMORY_HOSTSIM_VIDEO_FAILURE");
        ::unsetenv("PLUMORY_HOSTSIM_CHAOS");
        ::unsetenv("PLUMORY_JAVA_DIR");
        ::unsetenv("PLUMORY_HOSTSIM_FLOOD");
        GameRun::TearDown();
    }
    Json HostState() { return Json::parse(ReadText(Data() / "host-sim.json")); }
};

TEST_F(HostSim, TheMoneyIsTheHostsBalanceAndSurvivesARestart) {
    WriteText(Data() / "host-sim.json", R"({"cents":1234,"newPlayerTaken":true})");
    const Result first = Play("until Playing\nwait 1\ndump\ninspect " + kMoneyLabel + "\nquit\n");
    ASSERT_EQ(first.code, 0) << first.log;
    EXPECT_EQ(first.dumps[0]["money"], 12.34);
    EXPECT_NE(first.dumps[1]["text"].get<std::string>().find("12.34"), std::string::npos) << first.dumps[1];
    const Result second = Play("until Playing\nwait 1\ndump\n");
    ASSERT_EQ(second.code, 0) << second.log;
    EXPECT_EQ(second.Last()["money"], 12.34);
    EXPECT_EQ(HostState()["cents"], 1234);
    EXPECT_EQ(HostState()["loginDays"], Json::array({"2026-12-23"}));
}

TEST_F(HostSim, ADamagedHostStateIsSetAsideAndTheGamePlaysOn) {
    WriteText(Data() / "host-sim.json", "{\"cents\": 99");
    const Result r = Play("until Playing\ndrop 0\nwait 2\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_EQ(r.Last()["state"], "Playing");
    EXPECT_EQ(r.Last()["money"], 0.0);
    int setAside = 0;
    for (const auto& e : std::filesystem::directory_iterator(Data()))
        if (e.path().filename().string().rfind("host-sim.json.bad-", 0) == 0) {
            ++setAside;
            EXPECT_EQ(ReadText(e.path()), "{\"cents\": 99");
        }
    EXPECT_EQ(setAside, 1);
    EXPECT_NE(r.log.find("state file unreadable"), std::string::npos);
}

TEST_F(HostSim, AFloodOfHostMessagesIsSurvived) {
    // Five thousand messages a second, half of them malformed, for five seconds of play.
    WriteText(Data() / "host-sim.json", R"({"cents":1234,"newPlayerTaken":true})");
    ::setenv("PLUMORY_HOSTSIM_FLOOD", "5000", 1);
    const Result r = Play("until Playing\ndrop -200\nwait 1\ndrop 200\nwait 1\ndrop 0\nwait 3\ndump\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log.substr(0, 2000);
    EXPECT_EQ(r.Last()["state"], "Playing");
    EXPECT_EQ(Board(r.Last()).size(), 3u);
    EXPECT_EQ(r.Last()["money"], 12.34);
    EXPECT_NE(r.log.find("JSON"), std::string::npos);
    ::unsetenv("PLUMORY_HOSTSIM_FLOOD");
    const Result next = Play("until Playing\ndump\n");
    EXPECT_EQ(Board(next.Last()).size(), 3u) << "the board was saved";
}

// ---- the red-packet flow, end to end

TEST_F(HostSim, ANewPlayerIsOfferedThePacketAndTakingItRaisesTheHostsBalance) {
    const Result r = Play("until Playing\nwait 2.5\ndump\ntap " + kPopups + "popup_new_money/root/btn_reward\nwait 2\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(Popups(r.dumps[0]), Names{"popup_new_money"});
    EXPECT_EQ(r.dumps[0]["money"], 0.0);
    EXPECT_EQ(Popups(r.dumps[1]), Names{});
    const double money = r.dumps[1]["money"];
    EXPECT_GT(money, 0.0);
    EXPECT_EQ(HostState()["cents"], static_cast<int64_t>(std::llround(money * 100)));
    EXPECT_TRUE(HostState()["newPlayerTaken"].get<bool>());
}

TEST_F(HostSim, MergesBringACombineOfferAndItsVideoShowsTheResultAndRaisesTheMoney) {
    const Result r = Play(kTakeNewPlayerPacket + "dump\ninspect " + kMoneyLabel + "\n" + ThreeMerges() + "dump\n" +
                          "tap " + kPopups + "popup_combine_money/root/btn_reward\n" +
                          "wait 0.5\ndump\nwait 0.8\ndump\ninspect " + kPopups + "popup_money/root/band/txt_rewards\n" +
                          "wait 3\ndump\ninspect " + kMoneyLabel + "\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 8u) << r.out;
    const double before = r.dumps[0]["money"];
    const std::string labelBefore = r.dumps[1]["text"];
    EXPECT_EQ(Popups(r.dumps[2]), Names{"popup_combine_money"}) << "three merges, one offer";
    EXPECT_EQ(r.dumps[3]["money"], before) << "the video is still playing";
    EXPECT_EQ(Popups(r.dumps[4]), Names{"popup_money"}) << "the video's result";
    EXPECT_NE(r.dumps[5]["text"].get<std::string>().find("元"), std::string::npos) << r.dumps[5];
    const double after = r.dumps[6]["money"];
    EXPECT_GT(after, before);
    const std::string labelAfter = r.Last()["text"];
    EXPECT_NE(labelAfter, labelBefore);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f", after);
    EXPECT_NE(labelAfter.find(shown), std::string::npos) << labelAfter << " shows " << shown;
}

TEST_F(HostSim, AFailedVideoTakesNothingAndThePlayerGoesOn) {
    ::setenv("PLUMORY_HOSTSIM_VIDEO_FAILURE", "1", 1);
    const Result r = Play("until Playing\nwait 2.5\ntap " + kPopups + "popup_new_money/root/btn_reward\nwait 2\ndump\n" +
                          "drop 0\nwait 2\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_EQ(r.dumps[0]["money"], 0.0);
    EXPECT_EQ(Popups(r.dumps[0]), Names{"popup_toast"}) << "the popup closed on the failed answer";
    EXPECT_EQ(r.dumps[0]["toasts"], Json::array({"视频未看完，奖励未发放"}));
    EXPECT_EQ(HostState()["cents"], 0);
    EXPECT_EQ(r.Last()["state"], "Playing");
}

TEST_F(HostSim, ALevelWinBringsATargetOffer) {
    // The target packet is for players who have taken more than one packet: the new-player one
    // and a combine one first.
    const float low = FloorTop() + Radius(4), high = low + 2 * Radius(4) + 20;
    const Result r = Play(kTakeNewPlayerPacket + ThreeMerges() + "tap " + kPopups +
                          "popup_combine_money/root/btn_receive\nwait 2\ndump\n" +
                          "spawn 4 0 " + std::to_string(low) + "\nspawn 4 0 " + std::to_string(high) +
                          "\nuntil Win 5\nuntil Playing 20\nwait 1\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(Popups(r.dumps[0]), Names{});
    EXPECT_EQ(r.Last()["level"], 2);
    EXPECT_EQ(Popups(r.Last()), Names{"popup_target_money"});
}

TEST_F(HostSim, TheBalanceSurvivesARestart) {
    const Result first = Play(kTakeNewPlayerPacket + "dump\nquit\n");
    ASSERT_EQ(first.code, 0) << first.log;
    const double money = first.Last()["money"];
    ASSERT_GT(money, 0.0);
    const Result second = Play("until Playing\nwait 3\ndump\n");
    ASSERT_EQ(second.code, 0) << second.log;
    EXPECT_EQ(second.Last()["money"], money);
    EXPECT_EQ(Popups(second.Last()), Names{}) << "the new-player packet was taken: not offered again";
}

TEST_F(HostSim, AMisbehavingHostIsLoggedAndThePlayerLosesNothing) {
    // Every answer twice, once more five seconds late, and garbage beside each; then garbage
    // and a stray answer sent by hand.
    ::setenv("PLUMORY_HOSTSIM_CHAOS", "1", 1);
    const Result r = Play("until Playing\nwait 2.5\ndump\ntap " + kPopups + "popup_new_money/root/btn_reward\nwait 8\ndump\n" +
                          "host {\"action\":\"redpacket_got\",\"jsonData\":{\"code\":\"0\",\"amount\":99,\"realSource\":1001}}\n"
                          "host not json\nhost {\"action\":\"sync_amount\",\"jsonData\":[[[\nwait 1\n" +
                          ThreeMerges() + "dump\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_EQ(r.Last()["state"], "Playing");
    // The money is what the host credited, once per packet, however often it said so.
    const double money = r.Last()["money"];
    EXPECT_EQ(HostState()["cents"], static_cast<int64_t>(std::llround(money * 100)));
    EXPECT_EQ(HostState()["packetsTotal"], 1);
    EXPECT_NE(r.log.find("JSON"), std::string::npos);
    // The player's record was saved, and the next start (a host behaving again) has it all.
    const Json saved = Json::parse(ReadText(SaveFile()), nullptr, false);
    ASSERT_FALSE(saved.is_discarded());
    ::unsetenv("PLUMORY_HOSTSIM_CHAOS");
    const Result next = Play("until Playing\nwait 1\ndump\n");
    ASSERT_EQ(next.code, 0) << next.log;
    EXPECT_EQ(next.Last()["user"], saved);
    EXPECT_EQ(next.Last()["money"], money);
}

TEST_F(HostSim, ASkillsRewardedVideoPlaysASecondAndEarnsTheSkill) {
    WriteText(Data() / "host-sim.json", R"({"newPlayerTaken":true})");
    const std::string window = "UIRoot/root_node/layer_content/window_game_main/";
    const std::string bomb = "tap " + window + "bomb/btn_skill\n";
    const std::string reward = kPopups + "popup_reward_props/root/";
    // Five balls on the floor; the day's gift bomb is thrown, then a press with none left asks
    // the host for a video.
    std::string script = "until Playing\n";
    for (int i = 0; i < 5; ++i) script += "spawn " + std::to_string(4 << i) + " " + std::to_string(-400 + 200 * i) + " -600\n";
    script += "wait 2\n" + bomb + "wait 2\n" + bomb + "wait 0.5\ndump\nwait 1\ndump\ntap " + reward +
              "btn_reward\nwait 1\ndump\n";
    const Result r = Play(script);
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[0]["user"]["bombNum"], 0);
    EXPECT_EQ(r.dumps[0]["popups"], Json::array()) << "the video is still playing";
    EXPECT_EQ(r.dumps[1]["popups"], Json::array({"popup_reward_props"}));
    EXPECT_EQ(r.Last()["user"]["bombNum"], 1);

    ::setenv("PLUMORY_HOSTSIM_VIDEO_FAILURE", "1", 1);
    std::filesystem::remove(SaveFile());
    const Result failed = Play(script.substr(0, script.find("tap " + reward)));
    ASSERT_EQ(failed.code, 0) << failed.log;
    EXPECT_EQ(failed.Last()["popups"], Json::array()) << "a failed video earns nothing";
    EXPECT_EQ(failed.Last()["user"]["bombNum"], 0);
}

// ---- withdrawals, tasks, the wheel and the calendar, end to end

const std::string kWindow = "UIRoot/root_node/layer_content/window_game_main/";
const std::string kList = kPopups + "popup_withdrawal/root/list/viewport/content/";
// The new-player option, after today's limited-time one.
const std::string kNewPlayerOption = kList + "withdrawalItem_1/btn_reward";

// A level won brings the target offer (to a player who has taken more than one packet); its
// balance widget opens the withdrawal popup.
std::string OpenWithdrawal() {
    const float low = FloorTop() + Radius(4), high = low + 2 * Radius(4) + 20;
    return "until Playing\nspawn 4 0 " + std::to_string(low) + "\nspawn 4 0 " + std::to_string(high) +
           "\nuntil Win 5\nuntil Playing 20\nwait 1\ntap " + kPopups +
           "popup_target_money/root/money_progress/money_progress/btn_withdrawal\nwait 0.6\n";
}

TEST_F(HostSim, AWithdrawalTheBalanceAllowsIsPaidAndEntersTheHistory) {
    // Five packets taken, 1.50 yuan, no WeChat account bound yet.
    WriteText(Data() / "host-sim.json", R"({"cents":150,"newPlayerTaken":true,"packetsTotal":5})");
    // The first tap asks for a WeChat login; the player ticks the agreement, logs in and closes
    // the popup at once, so the host's answer (half a second later) finds it gone.
    const Result r = Play(OpenWithdrawal() + "tap " + kNewPlayerOption + "\nwait 0.6\ndump\n" +
                          "tap " + kPopups + "popup_weixin/root/agreement/btn_agree\ntap " + kPopups +
                          "popup_weixin/root/btn_login\ntouch down 540 1850\ntouch up 540 1850\nwait 1\ndump\n" +
                          "tap " + kNewPlayerOption + "\nwait 0.5\ndump\ninspect " + kList + "withdrawalItem_1\nwait 3\n" +
                          "tap " + kPopups + "popup_withdrawal/root/btn_record\nwait 0.6\ninspect " + kPopups +
                          "popup_withdrawal_record/root\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 5u);
    EXPECT_EQ(Popups(r.dumps[0]), (Names{"popup_target_money", "popup_withdrawal", "popup_weixin"}));
    EXPECT_EQ(Popups(r.dumps[1]), (Names{"popup_target_money", "popup_withdrawal"}));
    EXPECT_EQ(r.dumps[1]["toasts"], Json::array()) << "the late login answer shows nothing";
    EXPECT_NE(r.log.find(R"({"action":"wxbind","jsonData":{"code":"0","msg":"绑定成功"}})"), std::string::npos)
        << "but it is logged";
    EXPECT_TRUE(HostState()["wxBound"].get<bool>());

    EXPECT_EQ(r.dumps[2]["toasts"], Json::array({"您已成功提现!"}));
    const Names shown = Popups(r.dumps[2]);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "popup_money_success"), shown.end()) << r.dumps[2]["popups"];
    EXPECT_EQ(r.dumps[2]["money"], 1.2);
    EXPECT_EQ(FindNamed(r.dumps[3], "btn_reward2")["active"], true) << "the refreshed list: the option is used";
    EXPECT_EQ(HostState()["cents"], 120);

    const Json& history = r.dumps[4];
    EXPECT_EQ(FindNamed(history, "txt_money")["text"], "<color=yellow>0.30元</color>");
    const Json rows = FindNamed(history, "content")["children"];
    ASSERT_EQ(rows.size(), 1u) << history;
    EXPECT_EQ(FindNamed(rows[0], "txt_month")["text"], "2026-12-23");
    EXPECT_EQ(FindNamed(rows[0], "txt_money")["text"], "0.30元");
    EXPECT_EQ(FindNamed(rows[0], "txt_success")["text"], "成功提现");
}

TEST_F(HostSim, AWithdrawalTheBalanceDoesNotAllowIsRefusedWithTheHostsWord) {
    // The packets are there (the game lets the tap through) but the balance is 0.20 of 0.30.
    WriteText(Data() / "host-sim.json", R"({"cents":20,"newPlayerTaken":true,"packetsTotal":5,"wxBound":true})");
    const Result r = Play(OpenWithdrawal() + "tap " + kNewPlayerOption + "\nwait 0.5\ndump\n" +
                          "inspect " + kList + "withdrawalItem_1\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["toasts"], Json::array({"余额不足"}));
    EXPECT_EQ(Popups(r.dumps[0]), (Names{"popup_target_money", "popup_withdrawal", "popup_toast"}));
    EXPECT_EQ(r.dumps[0]["money"], 0.2);
    EXPECT_EQ(FindNamed(r.dumps[1], "btn_reward")["active"], true) << "the option is still there";
    EXPECT_EQ(HostState()["cents"], 20);
    EXPECT_EQ(HostState()["withdrawals"], Json::array());
}

TEST_F(HostSim, ATaskAdvancesWithMergesAndItsClaimPaysTheReward) {
    // The host's second task: two merges into a 128. Each merge wins a level on the way.
    WriteText(Data() / "host-sim.json", R"({"cents":150,"newPlayerTaken":true,"packetsTotal":1,"taskIndex":1})");
    const float low = FloorTop() + Radius(64), high = low + 2 * Radius(64) + 20;
    auto merge = [&](int x) {
        return "spawn 64 " + std::to_string(x) + " " + std::to_string(low) + "\nspawn 64 " + std::to_string(x) + " " +
               std::to_string(high) + "\nuntil Win 5\nuntil Playing 20\nwait 1\n";
    };
    const std::string dot = "inspect " + kWindow + "left/items/menu_item_task/redot\n";
    const std::string task = kPopups + "popup_task/root";
    const Result r = Play("until Playing\n" + merge(-300) + dot + merge(300) + dot + "tap " + kWindow +
                          "left/items/menu_item_task\nwait 0.6\ninspect " + task + "\ntap " + task +
                          "/buttons/btn_reward\nwait 0.5\ndump\ninspect " + kPopups + "popup_money/root/band/txt_rewards\n" +
                          "wait 3\ndump\n" + dot + "tap " + kWindow + "left/items/menu_item_task\nwait 0.6\ninspect " +
                          task + "\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 8u);
    EXPECT_EQ(r.dumps[0]["active"], false) << "one 128 of two";
    EXPECT_EQ(r.dumps[1]["active"], true) << "the task is done";
    EXPECT_EQ(FindNamed(r.dumps[2], "txt_reward")["text"], "+0.50元");
    EXPECT_EQ(FindNamed(r.dumps[2], "btn_reward")["active"], true);
    EXPECT_EQ(Popups(r.dumps[3]), Names{"popup_money"});
    EXPECT_NE(r.dumps[4]["text"].get<std::string>().find("恭喜获得奖励+0.50元"), std::string::npos) << r.dumps[4];
    EXPECT_EQ(r.dumps[5]["money"], 2.0);
    EXPECT_EQ(r.dumps[6]["active"], false);
    // The next task (a 256) waits for merges.
    EXPECT_EQ(FindNamed(r.dumps[7], "btn_combine")["active"], true);
    EXPECT_EQ(FindNamed(r.dumps[7], "btn_reward")["active"], false);
    EXPECT_EQ(HostState()["taskIndex"], 2);
    EXPECT_EQ(HostState()["cents"], 200);
}

TEST_F(HostSim, TheWheelAndTheCalendarPayCashAndCountByTheDay) {
    WriteText(Data() / "host-sim.json", R"({"cents":150,"newPlayerTaken":true,"packetsTotal":1})");
    const std::string wheel = kPopups + "popup_luckydraw/root/";
    const std::string signIn = kPopups + "popup_sign_in/root";
    const std::string day = "until Playing\nwait 0.5\ntap " + kWindow + "left/items/btn_luckydraw\nwait 1\ninspect " +
                            wheel + "rest/label_num\ntap " + wheel + "btn_start\nwait 3\ndump\ninspect " + kPopups +
                            "popup_reward_props/root/txt_num\ninspect " + wheel + "rest/label_num\ntap " + kPopups +
                            "popup_reward_props/root/btn_reward\nwait 0.6\ntap " + wheel + "btn_close\nwait 0.6\n" +
                            "tap " + kWindow + "left/items/btn_signin\nwait 1\ninspect " + signIn + "\ntap " + signIn +
                            "/btn_receive\nwait 1\ndump\ninspect " + kPopups + "popup_reward_props/root/txt_num\n" +
                            "inspect " + signIn + "\nquit\n";
    // Today's calendar row: the one drawn yellow; the signed ones show their tick.
    auto rows = [](const Json& popup) {
        std::string today, ticks;
        const Json content = FindNamed(popup, "content");
        for (const Json& row : content["children"]) {
            today += FindNamed(row, "icon_bg")["sprite"] == "yellow" ? "T" : ".";
            ticks += FindNamed(row, "confirm")["active"].get<bool>() ? "x" : ".";
        }
        return today + " " + ticks;
    };
    double money = 1.5;
    for (const char* date : {"2026-12-23T10:00:00", "2026-12-24T10:00:00"}) {
        SCOPED_TRACE(date);
        const bool first = date[9] == '3';
        const Result r = Play(day, {"--seed", "7", "--now", date});
        ASSERT_EQ(r.code, 0) << r.log;
        ASSERT_EQ(r.dumps.size(), 8u);
        EXPECT_EQ(r.dumps[0]["text"], "10") << "ten turns a day";
        // A turn wins cash: the popup shows it and the host's balance has it.
        const std::string won = r.dumps[2]["text"];
        ASSERT_EQ(won.rfind("+", 0), 0u) << won;
        money += std::stod(won.substr(1));
        EXPECT_NEAR(r.dumps[1]["money"].get<double>(), money, 1e-6);
        EXPECT_EQ(r.dumps[3]["text"], "9");
        // The calendar: yesterday's day ticked, today's drawn as today's; signing in pays the day.
        EXPECT_EQ(rows(r.dumps[4]), first ? "T...... ......." : ".T..... x......");
        EXPECT_EQ(FindNamed(r.dumps[4], "txt_title")["text"],
                  std::string("再签到<color=yellow>") + (first ? "7" : "6") + "天</color>，可获得<color=yellow>现金奖励</color>");
        EXPECT_EQ(r.dumps[6]["text"], first ? "+0.3元" : "+0.5元");
        money += first ? 0.3 : 0.5;
        EXPECT_NEAR(r.dumps[5]["money"].get<double>(), money, 1e-6);
        EXPECT_EQ(rows(r.dumps[7]), first ? "....... x......" : "....... xx.....");
        EXPECT_EQ(FindNamed(r.dumps[7], "btn_finish")["active"], true) << "signed for today";
        EXPECT_EQ(HostState()["cents"], std::llround(money * 100));
    }
}

TEST_F(HostSim, WithoutItsJarsTheGamePlaysWithoutAHostAndSaysSoOnce) {
    ::setenv("PLUMORY_JAVA_DIR", (Data() / "nowhere").c_str(), 1);
    const Result r = Play("until Playing\ndrop 0\nwait 2\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_EQ(r.Last()["state"], "Playing");
    EXPECT_EQ(r.Last()["money"], 0.0);
    size_t lines = 0;
    for (size_t at = r.log.find("Host simulator:"); at != std::string::npos; at = r.log.find("Host simulator:", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << r.log;
    EXPECT_NE(r.log.find("playing without a host"), std::string::npos);
}

}  // namespace
}  // namespace Scenario
