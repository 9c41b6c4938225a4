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
