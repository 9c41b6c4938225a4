// The save file and the stored settings across starts of the real game: records the level table
// does not know, numbers out of range, damaged files set aside, leftovers of killed saves.

#include "Scenario.h"

#include <set>

using namespace Scenario;

namespace {

size_t Count(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(GameRun, ASavedLevelTheTableDoesNotKnowStartsLevelOneAndKeepsTheRest) {
    struct Case {
        const char* level;  // the member's text in the save file; empty: no member at all
        const char* shown;  // how the log line names it
    };
    const Case cases[] = {{"", "0"}, {"9999", "9999"}, {"-5", "-5"}, {"2147483647", "2147483647"},
                          // 2^32 + 3 is past the int range: read as the largest int, not wrapped to 3.
                          {"4294967299", "2147483647"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("level ") + c.shown);
        std::filesystem::remove_all(Data());
        std::filesystem::create_directories(Data());
        const std::string level = *c.level ? std::string("\"level\":") + c.level + "," : "";
        WriteText(SaveFile(), "{\"userName\":\"Ann\"," + level + "\"luckydrawScore\":170,\"totalGoalNum\":4}");
        const Result r = Play("until Playing\ndump\nquit\n");
        ASSERT_EQ(r.code, 0) << r.log;
        const Json& d = r.Last();
        EXPECT_EQ(d["level"], 1);
        EXPECT_EQ(d["user"]["level"], 1);
        EXPECT_EQ(d["user"]["userName"], "Ann");
        EXPECT_EQ(d["user"]["totalGoalNum"], 4);
        EXPECT_EQ(d["score"], 170) << "the level starts from the record's lucky-draw score";
        EXPECT_EQ(Count(r.log, std::string("the saved level ") + c.shown + " is not in the level table; starting level 1"),
                  1u)
            << r.log;
        // The quit path saved the level that was played, so the next start is an ordinary one.
        const Json saved = Json::parse(ReadText(SaveFile()), nullptr, false);
        ASSERT_FALSE(saved.is_discarded());
        EXPECT_EQ(saved["level"], 1);
        EXPECT_EQ(saved["userName"], "Ann");
        const Result again = Play("until Playing\ndump\n");
        ASSERT_EQ(again.code, 0) << again.log;
        EXPECT_EQ(again.log.find("is not in the level table"), std::string::npos) << again.log;
    }
}

TEST_F(GameRun, StartsWithOneDateKeepEveryDamagedSaveFile) {
    // Every start with one --now sets a damaged file aside at the same simulated moment.
    const auto damage = [&](int i) { WriteText(SaveFile(), "{\"level\": 3, \"balls\": [damaged " + std::to_string(i)); };
    const auto asideNames = [&] {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(Data()))
            if (e.path().filename().string().starts_with("pebble_saved_user_data.bin.bad-")) out.push_back(e.path());
        return out;
    };
    damage(0);
    const Result first = Play("until Playing\nquit\n");
    ASSERT_EQ(first.code, 0) << first.log;
    const auto firstNames = asideNames();
    ASSERT_EQ(firstNames.size(), 1u) << first.log;
    // The earlier starts of that date took the name and its next hundred variants.
    for (int n = 1; n <= 100; ++n) WriteText(firstNames[0].string() + "-" + std::to_string(n), "earlier " + std::to_string(n));
    for (int i = 1; i <= 3; ++i) {
        damage(i);
        const Result r = Play("until Playing\nquit\n");
        ASSERT_EQ(r.code, 0) << r.log;
        EXPECT_NE(r.log.find("the damaged file is kept as"), std::string::npos) << r.log;
    }
    std::set<std::string> texts;
    for (const auto& name : asideNames()) texts.insert(ReadText(name));
    EXPECT_EQ(texts.size(), 104u);
    for (int i = 0; i <= 3; ++i)
        EXPECT_TRUE(texts.count("{\"level\": 3, \"balls\": [damaged " + std::to_string(i))) << "damaged file " << i << " was lost";
    for (int n = 1; n <= 100; ++n) EXPECT_TRUE(texts.count("earlier " + std::to_string(n))) << n;
}

TEST_F(GameRun, SettingsWithAFloatPastItsRangeAreReadBackOnTheNextStart) {
    // Day 357 is the day of the default --now; the float is beyond what a float holds.
    WriteText(Data() / "settings.json",
              R"({"ints": {"LOGINTIME": 357, "guide_hand_finished": 1, "guide_ball_finished": 1}, "floats": {"param_ball_bounce": 1e39}, "strings": {}})");
    const auto hammers = [&] {
        const Result r = Play("until Playing\ndump\nquit\n");
        EXPECT_EQ(r.code, 0) << r.log;
        EXPECT_EQ(r.log.find("Settings: cannot read"), std::string::npos) << r.log;
        return r.dumps.empty() ? -1 : r.Last()["user"]["hammerNum"].get<int>();
    };
    EXPECT_EQ(hammers(), 0) << "the day was stored already: no gift";
    EXPECT_EQ(hammers(), 0) << "the settings the game wrote still hold the day";
    const Json settings = Json::parse(ReadText(Data() / "settings.json"), nullptr, false);
    ASSERT_FALSE(settings.is_discarded());
    EXPECT_EQ(settings["ints"]["LOGINTIME"], 357);
    for (const auto& e : std::filesystem::directory_iterator(Data()))
        EXPECT_FALSE(e.path().filename().string().starts_with("settings.json.bad-")) << e.path();
}

TEST_F(GameRun, TheDailyGiftLeavesFullSkillCountsFull) {
    WriteText(SaveFile(), R"({"level":1,"bombNum":2147483647,"hammerNum":2147483647})");
    const Result r = Play("until Playing\ndump\nquit\n");  // a first start of the day: the gift
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_EQ(r.Last()["user"]["hammerNum"], 2147483647);
    EXPECT_EQ(r.Last()["user"]["bombNum"], 2147483647);
    const Json saved = Json::parse(ReadText(SaveFile()), nullptr, false);
    ASSERT_FALSE(saved.is_discarded());
    EXPECT_EQ(saved["hammerNum"], 2147483647);
    EXPECT_EQ(saved["bombNum"], 2147483647);
}

TEST_F(GameRun, AStartClearsAwayTheTemporaryFilesOfKilledSaves) {
    const auto leftover = Data() / ".pebble_saved_user_data.bin.tmp-k1lled";
    const auto settingsLeftover = Data() / ".settings.json.tmp-0Ab9Zz";
    const auto notOurs = Data() / "pebble_saved_user_data.bin.tmp-k1lled";
    WriteText(leftover, "{\"uid\":null,\"userName\":\"Us");
    WriteText(settingsLeftover, "{\"ints\": {");
    WriteText(notOurs, "someone else's");
    const Result r = Play("until Playing\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_FALSE(std::filesystem::exists(settingsLeftover));
    EXPECT_EQ(ReadText(notOurs), "someone else's");
    EXPECT_NE(r.log.find("removed " + leftover.string() + ", left behind by a save that did not finish"), std::string::npos)
        << r.log;
    // The saves of the run itself left nothing behind either.
    for (const auto& e : std::filesystem::directory_iterator(Data()))
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
}

TEST_F(GameRun, AFolderInThePlaceOfTheSaveFileOrTheSettingsIsNamedSoAndKept) {
    std::filesystem::create_directories(SaveFile());
    WriteText(SaveFile() / "inside.txt", "save folder");
    std::filesystem::create_directories(Data() / "settings.json");
    WriteText(Data() / "settings.json" / "inside.txt", "settings folder");
    const Result r = Play("until Playing\ndump\nquit\n");
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_NE(r.log.find(SaveFile().string() + " cannot be read: it is a directory, not a file"), std::string::npos)
        << r.log;
    EXPECT_NE(r.log.find("Settings: cannot read " + (Data() / "settings.json").string() + " (it is a directory, not a file)"),
              std::string::npos)
        << r.log;
    EXPECT_EQ(r.log.find("the file is empty"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("not valid JSON"), std::string::npos) << r.log;
    // Both folders were moved aside with what they held, and the game wrote its files.
    std::set<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(Data()))
        if (e.is_directory()) kept.insert(ReadText(e.path() / "inside.txt"));
    EXPECT_EQ(kept, (std::set<std::string>{"save folder", "settings folder"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(SaveFile()));
    EXPECT_TRUE(std::filesystem::is_regular_file(Data() / "settings.json"));
    EXPECT_EQ(Json::parse(ReadText(SaveFile()), nullptr, false)["level"], 1);
}
