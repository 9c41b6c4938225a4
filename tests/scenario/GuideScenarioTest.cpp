// The first-run guides, the settings, the bird and the ticker as a player meets them, through the
// real executable (the desktop host enables the withdrawal guide and the floating reward).

#include "Scenario.h"

using namespace Scenario;

namespace {

const std::string kPopups = "UIRoot/root_node/layer_popup/";
const std::string kMain = "UIRoot/root_node/layer_content/window_game_main/";
const std::string kSetting = kPopups + "popup_setting/root/";

// The first node called `name` in an inspect line.
const Json* FindNode(const Json& node, const std::string& name) {
    // A node is tested before its children, so the search is depth first and the outermost match
    // on a branch wins. The pointer leads into the Json passed in and is good only while that
    // lives; null means no such name.
    if (node.value("name", "") == name) return &node;
    for (const auto& c : node["children"])
        if (const Json* found = FindNode(c, name)) return found;
    return nullptr;
}

// A row of the ticker: its index from "item_N" and its lane's height.
std::vector<std::pair<int, float>> Rows(const Json& root) {
    std::vector<std::pair<int, float>> rows;
    for (const auto& c : root["children"]) {
        // substr(5) drops the five characters of item_, so item_12 gives 12. Hidden rows and nodes
        // with other names are skipped, and stoi would throw on a name with no digits after the
        // prefix.
        const std::string name = c["name"];
        if (c["active"] && name.starts_with("item_")) rows.emplace_back(std::stoi(name.substr(5)), c["position"][1].get<float>());
    }
    return rows;
}

TEST_F(GameRun, ANewPlayerMeetsTheWithdrawalOfferThenTheHandHintThenTheTarget) {
    // Run is called directly to pass guideSeen as false. Three dumps and the inspect give four
    // results, and the popup lists are compared whole, so the offer and the hand hint may not be
    // open together.
    const Result r = Scenario::Run(_base,
                                   "until Playing\nwait 1.2\ndump\n"
                                   "tap " + kPopups + "popup_guide_withdraw/window/btn_reward\nwait 1\ndump\n"
                                   "tap " + kPopups + "popup_guide_hand/root/btn_close\nwait 1.5\ndump\n"
                                   "inspect " + kMain + "top/target_bubble_node/target_ball\nquit\n",
                                   DefaultArgs(), false, /*guideSeen=*/false);
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_EQ(r.dumps[0]["popups"], Json::array({"popup_guide_withdraw"}));
    EXPECT_EQ(r.dumps[0]["guide"], (Json{{"hand", false}, {"ball", false}}));
    EXPECT_TRUE(r.dumps[0]["bird"].is_null()) << "the bird waits for the end of the guides";
    EXPECT_EQ(r.dumps[1]["popups"], Json::array({"popup_guide_hand"})) << "the hand hint replaces the offer";
    EXPECT_EQ(r.dumps[2]["popups"], Json::array());
    EXPECT_EQ(r.dumps[2]["guide"], (Json{{"hand", true}, {"ball", false}})) << "the ball guide waits for the merges";
    EXPECT_TRUE(r.dumps[3]["active"]) << "the target shows once the hand hint is closed";
    const Json settings = Json::parse(ReadText(Data() / "settings.json"), nullptr, false);
    EXPECT_EQ(settings["ints"]["guide_hand_finished"], 1) << "stored at once";

    // The next start opens no guide; the merges the host asks for finish the ball guide, and the
    // bird starts its cooldown a second later.
    std::string merges;
    // Each round puts two equal balls in one column, at 300 and 520, and gives them two seconds to
    // meet and merge.
    for (int i = 0; i < 3; ++i) merges += "spawn 2 -250 300\nspawn 2 -250 520\nwait 2\n";
    // guideSeen stays false, so it is the flag stored by the first run that keeps the hand guide
    // shut.
    const Result again = Scenario::Run(_base, "until Playing\nwait 1\ndump\n" + merges + "dump\nwait 1.5\ndump\nquit\n",
                                       DefaultArgs(), false, false);
    // Comes this late because the first run needs no spawn and its checks count in every build.
    // Both the code and the text are tested: exit code 2 for another reason goes on to the
    // assertion and fails.
    if (again.code == 2 && again.log.find("debug builds") != std::string::npos) GTEST_SKIP() << "spawn needs a debug build";
    ASSERT_EQ(again.code, 0) << again.log;
    ASSERT_EQ(again.dumps.size(), 3u);
    EXPECT_EQ(again.dumps[0]["popups"], Json::array());
    EXPECT_EQ(again.dumps[1]["guide"], (Json{{"hand", true}, {"ball", true}}));
    EXPECT_EQ(again.dumps[2]["bird"], "cooldown");
}

TEST_F(GameRun, TheSettingsSwitchSoundAndMusicAndStoreThem) {
    const std::string open = "until Playing\ntap " + kMain + "top/btn_settings\nwait 0.6\n";
    // The sound is switched off before the music is touched, so no effect can be among the sounds
    // and the lists hold the music track or nothing. The run ends with sound 0 and music 1, two
    // different values, so swapped keys would show in the settings file.
    const Result r = Play(open + "inspect " + kSetting + "sound/btn_sound\ntap " + kSetting + "sound/btn_sound\n"
                          "inspect " + kSetting + "sound/btn_sound\ndump\ntap " + kSetting + "music/btn_music\ndump\n"
                          "wait 1.1\ntap " + kSetting + "music/btn_music\ndump\ninspect " + kSetting + "music/btn_music\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 6u);
    EXPECT_EQ(r.dumps[0]["sprite"], "btn_voice_on_01");
    EXPECT_EQ(r.dumps[1]["sprite"], "btn_voice_off_01");
    EXPECT_EQ(r.dumps[2]["popups"], Json::array({"popup_setting"}));
    EXPECT_EQ(r.dumps[3]["sounds"], Json::array()) << "music off plays nothing";
    ASSERT_EQ(r.dumps[4]["sounds"].size(), 1u) << r.dumps[4];
    EXPECT_EQ(r.dumps[4]["sounds"][0]["clip"], "bgm_1") << "music on starts the track again";
    EXPECT_EQ(r.dumps[5]["sprite"], "btn_music_on_01");
    Json settings = Json::parse(ReadText(Data() / "settings.json"), nullptr, false);
    EXPECT_EQ(settings["ints"]["sound_enable_flag"], 0);
    EXPECT_EQ(settings["ints"]["music_enable_flag"], 1);

    const Result next = Play(open + "inspect " + kSetting + "sound/btn_sound\ntap " + kSetting + "sound/btn_sound\n"
                             "inspect " + kSetting + "sound/btn_sound\nquit\n");
    ASSERT_EQ(next.code, 0) << next.log;
    ASSERT_EQ(next.dumps.size(), 2u);
    EXPECT_EQ(next.dumps[0]["sprite"], "btn_voice_off_01") << "the switch was stored";
    EXPECT_EQ(next.dumps[1]["sprite"], "btn_voice_on_01");
    settings = Json::parse(ReadText(Data() / "settings.json"), nullptr, false);
    EXPECT_EQ(settings["ints"]["sound_enable_flag"], 1);
}

TEST_F(GameRun, CancellingTheBoundAccountResetsTheCard) {
    // The card is inspected before and after the cancel; without the first look, an account that
    // was never bound would pass as reset.
    const Result r = Play("until Playing\ntap " + kMain + "top/btn_settings\nwait 0.6\ninspect " + kSetting +
                          "account\ntap " + kSetting + "btn_cancel\ndump\ninspect " + kSetting + "account\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ((*FindNode(r.dumps[0], "txt_gameid"))["text"], "phoneid: 10001") << "the desktop host's bound account";
    EXPECT_EQ(r.dumps[1]["toasts"], Json::array({"账号已成功注销，将在7日内审核"}));
    EXPECT_EQ((*FindNode(r.dumps[2], "txt_name"))["text"], "Plumory");
    EXPECT_EQ((*FindNode(r.dumps[2], "txt_gameid"))["text"], "");
    EXPECT_EQ((*FindNode(r.dumps[2], "icon"))["sprite"], "npc_a03");
}

TEST_F(GameRun, TheBirdFliesAfterItsCooldownAndATapSendsItBack) {
    // The guides are over: one second after the level start the bird waits out the host's 20 s.
    const Result r = Play("until Playing\nwait 1.5\ndump\nwait 20\ndump\nwait 5\n"
                          "tap " + kMain + "fx_bird/fx_bird/node/btn_bird\ndump\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 3u);
    // About 1.5 s in, the 20 s cooldown has run for half a second; at 21.5 s it has been over for
    // about as long, and the bird flies. The tap comes at 26.5 s, during the flight, and the next
    // dump finds a new cooldown.
    EXPECT_EQ(r.dumps[0]["bird"], "cooldown");
    EXPECT_EQ(r.dumps[1]["bird"], "running");
    EXPECT_EQ(r.dumps[2]["bird"], "cooldown") << "a tap ends the flight";
}

TEST_F(GameRun, TheTickerRunsAcrossTheTopAndItsToggleHidesItWithoutASecondRoutine) {
    const std::string root = kMain + "bullet_screen/bullet_screen/root";
    const std::string toggle = kMain + "left/items/menu_item_bullet";
    // The first inspect comes at about 7 s of the ticker's life, time enough for two messages 3 s
    // apart. The one after the first tap follows with no wait, so hiding must take effect at once.
    const Result r = Play("until Playing\nwait 6.5\ninspect " + root + "\ntap " + toggle + "\ninspect " + root +
                          "\nwait 1.1\ntap " + toggle + "\ninspect " + root + "\nwait 6\ninspect " + root + "\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 4u);
    auto rows = Rows(r.dumps[0]);
    ASSERT_GE(rows.size(), 2u) << r.dumps[0];
    // Pairs sort by index first, so the last two are the newest messages whatever order the
    // children come in.
    std::sort(rows.begin(), rows.end());
    EXPECT_NE(rows[rows.size() - 1].second, rows[rows.size() - 2].second) << "consecutive messages use both lanes";
    EXPECT_FALSE(r.dumps[1]["active"]) << "the toggle hides the ticker";
    EXPECT_TRUE(r.dumps[2]["active"]);
    int last = 0;
    // The highest index counts the messages sent, even when early rows have gone: 0.5 + 6.5 + 1.1
    // + 6 is 14.1 s, so messages at 3, 6, 9 and 12 s give four, and one more at 0 gives five. With
    // no rows last stays 0 and fails below.
    for (const auto& [index, y] : Rows(r.dumps[3])) last = std::max(last, index);
    // Started with the window (the level starts 0.5 s after it), one message every 3 s: about
    // 14 s have passed, so four or five; a second routine would have made more.
    EXPECT_GE(last, 4);
    EXPECT_LE(last, 5);
}

}  // namespace

namespace {

TEST_F(GameRun, GuideFlagsOfAWrongTypeReadAsNotFinished) {
    // The file is valid JSON; only the types are wrong, a string and an array where a number
    // belongs. The same key under strings must not be taken as a substitute.
    WriteText(Data() / "settings.json",
              R"({"ints": {"guide_hand_finished": "1", "guide_ball_finished": [1]}, "floats": {}, "strings": {"guide_hand_finished": "1"}})");
    const Result r = Play("until Playing\nwait 1.2\ndump\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.Last()["guide"], (Json{{"hand", false}, {"ball", false}}));
    EXPECT_EQ(r.Last()["popups"], Json::array({"popup_guide_withdraw"})) << "the guide runs as for a new player";
}

}  // namespace
