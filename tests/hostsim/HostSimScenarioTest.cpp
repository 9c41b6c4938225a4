// The whole game against the host simulator: the real executable with the device wrappers on
// the Java bridge, the host in a Java VM of the game's own (host-sim/README.md). Nothing here
// plays the host's side with `host` lines, except where a test misbehaves on purpose.

#include <gtest/gtest.h>

#include <cstdlib>

#include "scenario/Scenario.h"

namespace Scenario {
namespace {

const std::string kPopups = "UIRoot/root_node/layer_popup/";
const std::string kMoneyLabel = "UIRoot/root_node/layer_content/window_game_main/top/withdrawal/money_bg/txt_money";

using Names = std::vector<std::string>;
Names Popups(const Json& dump) { return dump["popups"].get<Names>(); }

// The top of the floor in board units, measured once by dropping a ball and letting it settle.
float FloorTop() {
    static const float top = [] {
        const auto base = std::filesystem::temp_directory_path() / ("plumory-hostsim-" + std::to_string(::getpid()) + "-floor");
        std::filesystem::remove_all(base);
        const Result r = Scenario::Run(base, "until Playing\ndrop 0\nwait 3\ndump\n");
        std::filesystem::remove_all(base);
        if (r.dumps.empty()) return 0.0f;
        for (const auto& b : r.Last()["balls"])
            if (b["simulated"]) return b["y"].get<float>() - 0.96f * Radius(b["value"]);
        return 0.0f;
    }();
    return top;
}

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
