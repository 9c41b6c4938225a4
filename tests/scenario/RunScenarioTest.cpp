// Runs across starts and against bad input: the board kept over a restart, scripts that are
// malformed or fail, a damaged save file, the simulated date.

#include "Scenario.h"

#include "engine/core/Debug.h"

using namespace Scenario;

// Starts the game one or more times per test and checks what each run leaves behind: exit code,
// log, dumps and save file. Tests that start it twice rely on both runs sharing one data
// directory, where quitting writes the record that the next start loads. A bad script ends with
// code 2 in two ways: a malformed one is refused before anything runs, while a command that fails
// during play still goes through the quit path and saves the board.
TEST_F(GameRun, TheBoardIsSavedOnQuitAndRestoredOnTheNextStart) {
    const Result first = Play("until Playing\ndrop -250\ndrop 250\ndrop 0\nwait 3\ndump\nquit\n");
    ASSERT_EQ(first.code, 0) << first.log;
    const auto before = Board(first.Last());
    ASSERT_EQ(before.size(), 3u) << first.Last().dump();
    ASSERT_TRUE(std::filesystem::exists(SaveFile()));

    // Read before the second run, which uses the same file, so that the last check compares with
    // the record that run started from.
    const Json saved = Json::parse(ReadText(SaveFile()));

    const Result second = Play("until Playing\ndump\n");
    ASSERT_EQ(second.code, 0) << second.log;
    const auto after = Board(second.Last());
    ASSERT_EQ(after.size(), before.size()) << second.Last().dump();
    // Balls are matched by index, so their order has to survive the restart too; positions may
    // differ by up to 2 units.
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i]["value"], before[i]["value"]);
        EXPECT_NEAR(after[i]["x"].get<float>(), before[i]["x"].get<float>(), 2.0f);
        EXPECT_NEAR(after[i]["y"].get<float>(), before[i]["y"].get<float>(), 2.0f);
    }
    EXPECT_EQ(second.Last()["user"], saved) << "the dump shows the record as the save file holds it";
}

TEST_F(GameRun, AMalformedScriptExitsWithTwoNamingTheLineBeforeAnythingRuns) {
    const Result r = Play("until Playing\ndump\n  bogus 3\nquit\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.log, "plumory: script line 3: unknown command 'bogus'\n");
    EXPECT_TRUE(r.out.empty());
    // The data directory holds what the test put there, as it was.
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(Data())) files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<std::filesystem::path>{"settings.json"}) << "nothing was written";
    EXPECT_EQ(ReadText(Data() / "settings.json"), GuideSeenSettings()) << "not even the settings were touched";
}

TEST_F(GameRun, ACommandFailingWhileRunningExitsWithTwoAfterTheQuitPath) {
    const Result r = Play("until Playing\ndrop 0\nwait 1\ndump\ntap UIRoot/root_node/no_such_button\ndump\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.log.find("plumory: script line 5: tap no node at 'UIRoot/root_node/no_such_button'\n"), std::string::npos)
        << r.log;
    EXPECT_EQ(r.dumps.size(), 1u) << "nothing after the failing line runs";
    // The quit path saved the board with the dropped ball.
    const Json saved = Json::parse(ReadText(SaveFile()), nullptr, false);
    ASSERT_FALSE(saved.is_discarded());
    EXPECT_EQ(saved["balls"].size(), 1u) << saved.dump();
}

TEST_F(GameRun, ADamagedSaveFileStillStartsWithADefaultRecord) {
    // The text breaks off inside a value, after a readable level of 7. The level of 1 expected
    // below means that nothing is taken from a damaged file.
    WriteText(SaveFile(), "{\"level\": 7, \"balls\": [tr");
    const Result r = Play("until Playing\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    const Json& d = r.Last();
    EXPECT_EQ(d["level"], 1);
    EXPECT_EQ(d["user"]["level"], 1);
    EXPECT_EQ(d["user"]["balls"], Json::array());
    EXPECT_NE(r.log.find("UserData: " + SaveFile().string() + " cannot be read"), std::string::npos) << r.log;
}

TEST_F(GameRun, TheSimulatedDateDecidesTheDailyGift) {
    // Each call is a fresh start on the same saved data, so the order of the calls matters: the
    // first sets the count the others are measured against. The lambda returns a value, which
    // rules out ASSERT macros, so -1 stands for a run without a dump.
    auto hammers = [&](const char* now) {
        const Result r = Play("until Playing\ndump\nquit\n", {"--seed", "7", "--now", now});
        EXPECT_EQ(r.code, 0) << r.log;
        return r.dumps.empty() ? -1 : r.Last()["user"]["hammerNum"].get<int>();
    };
    // Around noon, so that the day is the same in UTC and in any time zone the machine has.
    const int first = hammers("2026-12-23T11:30:00");
    EXPECT_EQ(hammers("2026-12-23T12:30:00"), first) << "the same day gives nothing more";
    EXPECT_EQ(hammers("2026-12-24T12:00:00"), first + 1) << "a new day gives a hammer";
}

TEST_F(GameRun, AFailedHostAnswerShowsItsMessageAsAToastAndGarbageIsSurvived) {
    // The first two messages are broken or unknown and must add no toast, so the list holds "busy"
    // alone.
    const Result r = Play("until Playing\nhost not json {\nhost {\"action\":\"nothing_known\"}\n"
                          "host {\"action\":\"redpacket_config\",\"jsonData\":{\"code\":\"1\",\"msg\":\"busy\"}}\n"
                          "frames 2\ndump\nwait 3\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["toasts"], Json::array({"busy"}));
    EXPECT_EQ(r.dumps[0]["popups"], Json::array({"popup_toast"}));
    EXPECT_EQ(r.dumps[1]["toasts"], Json::array()) << "only the toasts since the previous dump";
    EXPECT_EQ(r.dumps[1]["state"], "Playing");
}

TEST_F(GameRun, TheHostsOwnToastMessageIsShownAsAToast) {
    std::string huge, cut;
    // The long text is 5000 characters of three bytes each in UTF-8, and what should remain is 120
    // whole characters and an ellipsis.
    for (int i = 0; i < 5000; ++i) huge += "字";
    for (int i = 0; i < 120; ++i) cut += "字";
    const Result r = Play("until Playing\n"
                          "host {\"action\":\"toast\",\"jsonData\":{\"msg\":\"提现失败，请稍后再试\"}}\n"
                          "frames 2\ndump\nwait 3\n"
                          "host {\"action\":\"redpacket_config\",\"jsonData\":{\"code\":\"1\",\"msg\":\"" + huge + "\"}}\n"
                          "frames 2\ndump\nwait 3\n"
                          "host {\"action\":\"toast\",\"jsonData\":{\"msg\":\"\"}}\n"
                          "host {\"action\":\"toast\",\"jsonData\":{\"msg\":[1,2]}}\n"
                          "host {\"action\":\"toast\",\"jsonData\":{}}\n"
                          "host {\"action\":\"toast\"}\n"
                          "frames 2\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[0]["toasts"], Json::array({"提现失败，请稍后再试"}));
    EXPECT_EQ(r.dumps[0]["popups"], Json::array({"popup_toast"}));
    EXPECT_EQ(r.dumps[1]["toasts"], Json::array({cut + "…"})) << "a huge host text is cut, a character never split";
    EXPECT_EQ(r.dumps[2]["toasts"], Json::array()) << "an empty, missing or non-text message shows nothing";
    EXPECT_EQ(r.dumps[2]["popups"], Json::array());
    EXPECT_EQ(r.dumps[2]["state"], "Playing");
}

TEST_F(GameRun, SpawnIsADebugCommandAndNeedsAController) {
    const Result r = Play("spawn 2 0 0\nuntil Playing\n");
    EXPECT_EQ(r.code, 2);
    // In a debug build the command fails while running, so its message is searched for among other
    // log lines. Otherwise the message is the entire log.
    if (Engine::IsDebugBuild()) {
        EXPECT_NE(r.log.find("plumory: script line 1: spawn: there is no game controller yet\n"), std::string::npos) << r.log;
    } else {
        EXPECT_EQ(r.log, "plumory: script line 1: spawn is only available in debug builds\n");
    }
}
