// The red-packet flow as a player meets it, driven through the real executable: the host's side
// is played with `host` messages. On the desktop every source id of the stub host is 0, so an
// offer or an answer with "realSource" 0 is a combine packet and other sources are no packet
// the game knows; the stub answers each reward request at once with a source of its own (2),
// which the game therefore ignores, and the scripts send the real answer.

#include "Scenario.h"

#include "engine/core/Debug.h"

using namespace Scenario;

namespace {

// Plays scripts put together from strings and judges them by the records that come back. Offer and
// Answer each give one complete `host` line, Play runs the joined text, and both `dump` and
// `inspect` add an entry to the same list, so an index into r.dumps follows the order of those
// commands in the script. In a dump, `redpackets` counts the offers still waiting, without the one
// whose popup is open, and `userLevelExp` tells which answers were counted.
const std::string kPopups = "UIRoot/root_node/layer_popup/";
const std::string kCombine = kPopups + "popup_combine_money/root/";

// Json does the quoting, and dump() without an indent keeps the message on one line, as a script
// command must be. The closing newline lets calls be joined with +. With huanChong set, the offer
// opens popup_huanchong_money instead of popup_combine_money.
std::string Offer(const std::string& id, double value = 1.87, bool showRedUI = true, bool huanChong = false) {
    const Json config = {{"configId", id},     {"value", value},         {"antiMode", false},
                         {"realSource", 0},    {"showRedUI", showRedUI}, {"huanChongStatus", huanChong}};
    return "host " + Json{{"action", "redpacket_config"}, {"jsonData", {{"code", "0"}, {"msg", ""}, {"config", config}}}}.dump() +
           "\n";
}

// The message carries no configId, so nothing in it says which offer it answers. Code "0" is
// success, and the amount is sent with failures too. The defaults make a successful combine
// packet.
std::string Answer(double amount, const std::string& code = "0", const std::string& msg = "领取成功", bool huanChong = false,
                   int realSource = 0) {
    return "host " +
           Json{{"action", "redpacket_got"},
                {"jsonData",
                 {{"code", code}, {"msg", msg}, {"amount", amount}, {"realSource", realSource}, {"huanChongStatus", huanChong}}}}
               .dump() +
           "\n";
}

std::string Repeat(const std::string& lines, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += lines;
    return out;
}

// The record must have a `popups` array: operator[] on a const Json does not add a missing key,
// and get throws on the wrong type. FirstWith therefore asks contains() first.
std::vector<std::string> Popups(const Json& dump) { return dump["popups"].get<std::vector<std::string>>(); }
using Names = std::vector<std::string>;

// The first dump from `from` on that shows exactly these popups; -1 when none does.
int FirstWith(const Result& r, const Names& popups, size_t from = 0) {
    // The dump at `from` is itself looked at. Whole lists are compared, in order and length, so an
    // empty list finds the first dump with no popup open.
    for (size_t i = from; i < r.dumps.size(); ++i)
        if (r.dumps[i].contains("popups") && Popups(r.dumps[i]) == popups) return static_cast<int>(i);
    return -1;
}

// A player waits for a popup to finish opening before pressing its buttons.
const std::string kOpened = "wait 0.5\n";

// This is a macro because GTEST_SKIP returns from the function it stands in: inside a helper it
// would leave just the helper, and the test would go on to use spawn. It has to come before Play.
#define NEEDS_SPAWN() \
    if (!Engine::IsDebugBuild()) GTEST_SKIP() << "spawn is a debug-build command"

}  // namespace

TEST_F(GameRun, TwoOffersInOneFrameOpenOneAfterTheOtherWithAPauseBetween) {
    // Dump 0 is taken right after both offers. The answer is then followed by 45 single frames
    // with a dump after each, so the closing and the reopening can be found to the frame; at 60
    // frames a second that covers 0.75 s.
    const Result r = Play("until Playing\n" + Offer("first") + Offer("second") + "dump\n" + kOpened +
                          "tap " + kCombine + "btn_receive\n" + Answer(0.5) + Repeat("frames 1\ndump\n", 45));
    ASSERT_EQ(r.code, 0) << r.log;
    const Json& start = r.dumps.front();
    EXPECT_EQ(Popups(start), Names{"popup_combine_money"});
    EXPECT_EQ(start["redpackets"], 1);
    // Dump 0 has the first popup open, so a right result is at least 1; -1, for never closed,
    // fails the same check.
    const int closed = FirstWith(r, {});
    ASSERT_GT(closed, 0) << "the answer closes the first popup";
    EXPECT_EQ(r.dumps[closed]["redpackets"], 1) << "the second still waits";
    // The search has to begin at `closed`, because the first offer's popup has the same name and
    // the earlier dumps would match.
    const int reopened = FirstWith(r, {"popup_combine_money"}, closed);
    ASSERT_GT(reopened, closed) << "the second opens after the first has closed";
    EXPECT_EQ(r.dumps[reopened]["redpackets"], 0);
    EXPECT_GE(r.dumps[reopened]["time"].get<double>() - start["time"].get<double>(), 0.3 + 1.0 / 60 - 1e-6);
    // The second packet is open by now but has had no answer, so it adds nothing.
    EXPECT_EQ(r.dumps[reopened]["user"]["userLevelExp"], 1) << "one packet taken";
}

TEST_F(GameRun, AnOfferDuringAToastWaitsAndOpensOncePlayResumes) {
    // A failed offer is the host's toast; the next offer waits for it to go.
    const Result r = Play("until Playing\nhost {\"action\":\"redpacket_config\",\"jsonData\":{\"code\":\"1\",\"msg\":\"活动太火爆了\"}}\n" +
                          Offer("later") + "wait 1\ndump\nwait 2\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(Popups(r.dumps[0]), Names{"popup_toast"});
    EXPECT_EQ(r.dumps[0]["toasts"], Json::array({"活动太火爆了"}));
    EXPECT_EQ(r.dumps[0]["redpackets"], 1);
    EXPECT_EQ(Popups(r.dumps[1]), Names{"popup_combine_money"});
    EXPECT_EQ(r.dumps[1]["redpackets"], 0);
}

TEST_F(GameRun, AnOfferDuringTheLevelWinWaitsThroughTheLevelChange) {
    NEEDS_SPAWN();
    // Two 4s fall onto each other: the 8 is level 1's target.
    const float low = FloorTop() + Radius(4), high = low + 2 * Radius(4) + 20;
    const Result r = Play("until Playing\nspawn 4 0 " + std::to_string(low) + "\nspawn 4 0 " + std::to_string(high) +
                          "\nuntil Win 5\n" + Offer("win") +
                          "dump\nuntil Playing 20\nwait 1\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["state"], "Win");
    EXPECT_EQ(r.dumps[0]["redpackets"], 1);
    EXPECT_EQ(r.dumps[1]["level"], 2);
    EXPECT_EQ(Popups(r.dumps[1]), Names{"popup_combine_money"});
    EXPECT_EQ(r.dumps[1]["redpackets"], 0);
}

TEST_F(GameRun, AnOfferWithoutPopupIsTakenAtOnceAndTheResultShowsTheLevelWording) {
    // The six records are, in order: the board after the offer, the result text, the fly at once
    // and 0.15 s later, then the board at 1.85 s and 2.25 s after the answer, on either side of
    // the 2 s the result stays open.
    const Result r = Play("until Playing\n" + Offer("no-ui", 1.87, false) + "dump\n" + Answer(2.5) +
                          "inspect " + kPopups + "popup_money/root/band/txt_rewards\n"
                          "inspect UIRoot/root_node/layer_content/window_game_main/spine_redbagfly\n"
                          "wait 0.15\ninspect UIRoot/root_node/layer_content/window_game_main/spine_redbagfly\n"
                          "wait 1.7\ndump\nwait 0.4\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 6u);
    EXPECT_EQ(Popups(r.dumps[0]), Names{}) << "no offer popup";
    // The offer named 1.87 and the answer 2.5: the text shows the answer's amount, with two
    // decimals.
    EXPECT_EQ(r.dumps[1]["text"], "闯关辛苦啦\r\n<#F4D405>恭喜获得奖励+2.50元</color>");
    EXPECT_FALSE(r.dumps[2]["active"]) << "the fly waits a tenth of a second";
    EXPECT_TRUE(r.dumps[3]["active"]);
    EXPECT_EQ(Popups(r.dumps[4]), Names{"popup_money"}) << "still showing before 2 s";
    EXPECT_EQ(Popups(r.dumps[5]), Names{}) << "closed by itself";
    EXPECT_EQ(r.dumps[5]["user"]["userLevelExp"], 1);
}

TEST_F(GameRun, AHuanChongOfferOpensItsPopupAndAnAnswerOfNothingTheFailPopup) {
    const std::string fail = kPopups + "popup_huanchong_money_fail/root/";
    // The answer has to carry the huanChong flag as well. With code "0" and an amount of 0 it is a
    // success that brings nothing, which leads to the fail popup and not to a toast.
    const Result r = Play("until Playing\n" + Offer("hc", 1, true, true) + "wait 0.5\ndump\n" + "tap " + kPopups +
                          "popup_huanchong_money/root/btn_reward\n" + Answer(0, "0", "领取成功", true) +
                          "wait 0.5\ndump\ninspect " + fail + "txt_info\ninspect " + fail + "bar_bg/progress_bar\n"
                          "tap " + fail + "btn_continue\nwait 1\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 5u);
    EXPECT_EQ(Popups(r.dumps[0]), Names{"popup_huanchong_money"});
    EXPECT_EQ(Popups(r.dumps[1]), Names{"popup_huanchong_money_fail"});
    EXPECT_EQ(r.dumps[2]["text"], "已获得100.35元");
    // 100.35 of 300 fills 0.3345 of the bar, far below the upper limit checked next.
    EXPECT_NEAR(r.dumps[3]["fill"].get<double>(), 100.35 / 300, 1e-4);
    EXPECT_LE(r.dumps[3]["fill"].get<double>(), 0.97);
    EXPECT_EQ(Popups(r.dumps[4]), Names{});
}

TEST_F(GameRun, AFailureAnswerClosesThePopupAndToastsExceptForCodeMinusTen) {
    // Both halves open the same popup and press the same button, and differ in the code of the
    // answer. The first dump is taken before the second offer, so each half has its own list of
    // toasts.
    const Result r = Play("until Playing\n" + Offer("a") + kOpened + "tap " + kCombine + "btn_reward\n" + Answer(0, "-10", "视频未看完") +
                          "wait 0.5\ndump\n" + "wait 1\n" + Offer("b") + kOpened + "tap " + kCombine + "btn_reward\n" +
                          Answer(0, "2", "今日红包已领完") + "wait 0.5\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(Popups(r.dumps[0]), Names{});
    EXPECT_EQ(r.dumps[0]["toasts"], Json::array());
    EXPECT_EQ(Popups(r.dumps[1]), Names{"popup_toast"});
    EXPECT_EQ(r.dumps[1]["toasts"], Json::array({"今日红包已领完"}));
    EXPECT_EQ(r.dumps[1]["user"]["userLevelExp"], 0) << "failures count nothing";
}

TEST_F(GameRun, OnlySuccessfulCombinePacketsCountExperienceAndAnswersWithNoPopupCloseNothing) {
    // Answers nobody waits for: a success counts, a failure and a packet the game does not know
    // do not, and none of them closes the popup that is open.
    const Result r = Play("until Playing\n" + Offer("open") + "wait 0.5\n" + Answer(1) + Answer(1, "3", "") +
                          Answer(1, "0", "领取成功", false, 2) + "wait 0.5\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["user"]["userLevelExp"], 1);
    EXPECT_EQ(Popups(r.dumps[0]), Names{"popup_combine_money"});
    EXPECT_EQ(r.dumps[0]["toasts"], Json::array());
}

TEST_F(GameRun, TheCombinePopupGainsOneLevelAndNoneAtTheLimit) {
    // Each case gives the saved level and experience, the level expected, and whether the level
    // line is visible. No answer is sent: level 3 with 100 becomes 4 on the offer alone and keeps
    // its 100, while level 28 stays 28 even with 1000.
    for (const auto& [level, exp, after, line] : {std::tuple{3, 100, 4, true}, std::tuple{28, 1000, 28, false}}) {
        SCOPED_TRACE(level);
        // The second case must not start from the record the first run left. The wipe also takes
        // away the settings.json prepared for the test.
        std::filesystem::remove_all(Data());
        std::filesystem::create_directories(Data());
        WriteText(SaveFile(), R"({"uid":null,"userName":"User01","level":1,"score":0,"bombNum":0,"hammerNum":0,)"
                              R"("luckydrawScore":150,"userLevel":)" + std::to_string(level) +
                                  R"(,"userLevelExp":)" + std::to_string(exp) + R"(,"totalGoalNum":0,"balls":[]})");
        const Result r = Play("until Playing\n" + Offer("lv") + "wait 0.5\ndump\ninspect " + kCombine +
                              "content/level_info\n");
        ASSERT_EQ(r.code, 0) << r.log;
        ASSERT_EQ(r.dumps.size(), 2u);
        EXPECT_EQ(r.dumps[0]["user"]["userLevel"], after);
        EXPECT_EQ(r.dumps[0]["user"]["userLevelExp"], exp);
        EXPECT_EQ(r.dumps[1]["active"], line);
    }
}

TEST_F(GameRun, OffersStillQueuedAtQuitAreLostWithoutAnError) {
    // Of the three offers the first opens at once, which leaves two waiting when the game quits.
    const Result first = Play("until Playing\n" + Offer("one") + Offer("two") + Offer("three") + "dump\nquit\n");
    ASSERT_EQ(first.code, 0) << first.log;
    EXPECT_EQ(first.Last()["redpackets"], 2);
    // The second run uses the same data directory. Its second of waiting gives a kept offer time
    // to open, so both the queue and the popups have to be empty.
    const Result second = Play("until Playing\nwait 1\ndump\n");
    ASSERT_EQ(second.code, 0) << second.log;
    EXPECT_EQ(second.Last()["redpackets"], 0);
    EXPECT_EQ(Popups(second.Last()), Names{});
}

TEST_F(GameRun, MalformedRedPacketMessagesLeaveTheGamePlaying) {
    // In turn: a text where a number belongs, an array for the data, a null amount, a number too
    // large for a double, and JSON that is never closed. The drop afterwards has the game take
    // ordinary input once more.
    const Result r = Play("until Playing\n"
                          "host {\"action\":\"redpacket_config\",\"jsonData\":{\"code\":\"0\",\"config\":{\"value\":\"lots\"}}}\n"
                          "host {\"action\":\"redpacket_config\",\"jsonData\":[]}\n"
                          "host {\"action\":\"redpacket_got\",\"jsonData\":{\"amount\":null}}\n"
                          "host {\"action\":\"redpacket_got\",\"jsonData\":{\"code\":\"0\",\"amount\":1e999,\"realSource\":0}}\n"
                          "host {\"action\":\"redpacket_got\"\n"
                          "drop 0\nwait 1\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_EQ(r.Last()["state"], "Playing");
    EXPECT_EQ(r.Last()["redpackets"], 0);
    EXPECT_EQ(Popups(r.Last()), Names{});
    // The too large amount came with code "0" and source 0, and still must not count as a packet
    // taken.
    EXPECT_EQ(r.Last()["user"]["userLevelExp"], 0);
}

TEST_F(GameRun, AMergeDuringTheWithdrawalGuideShowsTheGuideResultForASecondAndAHalfWithoutAFly) {
    NEEDS_SPAWN();
    // The stub host's guide wants 3 merges for the first withdrawal of 0.3 元: one merge leaves 2.
    // A player past the hand guide, not yet past the ball guide.
    WriteText(Data() / "settings.json", R"({"ints": {"guide_hand_finished": 1}})");
    const float low = FloorTop() + Radius(2), high = low + 2 * Radius(2) + 20;
    const std::string fly = "inspect UIRoot/root_node/layer_content/window_game_main/spine_redbagfly\n";
    // The merge happens somewhere within the first 2 s, so the popup is already open at the first
    // dump. Another 1.5 s is its whole showing time, so it must be gone by the last one.
    const Result r = Play("until Playing\nspawn 2 -200 " + std::to_string(low) + "\nspawn 2 -200 " + std::to_string(high) +
                          "\nwait 2\ndump\ninspect " + kPopups + "popup_money/root/band/txt_rewards\n" + fly +
                          "wait 1.5\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_EQ(Popups(r.dumps[0]), Names{"popup_money"});
    // The sum appears here as 0.3, without the two decimals of the ordinary result.
    EXPECT_EQ(r.dumps[1]["text"], "再合成任意2个球球\r\n即可提现<#F4D405>0.3元</color>");
    EXPECT_FALSE(r.dumps[2]["active"]) << "the guide result plays no fly";
    EXPECT_EQ(Popups(r.dumps[3]), Names{}) << "closed by itself";
}
