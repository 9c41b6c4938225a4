/*
 * Checks how the player record is written to disk and read back: its exact text, its defaults, the
 * fallback to a backup, failed writes and numbers out of range. Tests usually store a good record
 * with UserDataIO::Save, spoil the main file directly with WriteSave and load it with LoadOrCreat.
 * A save turns the previous readable file into the backup, so a test that needs a backup saves
 * twice. The writer set through SetWriter is shared by all saves, and the fixture puts it back
 * around each test.
 */
#include "PlayerFixture.h"

#include <limits>

#include "engine/core/Log.h"

using namespace Game;

namespace {

// Starting from Create keeps the default name and luckydrawScore that the round trip looks for in
// the text. 0.1f and 987.654f have no exact decimal form as floats, so comparing them after a
// reload shows that enough digits were written.
UserData Sample() {
    UserData d = UserDataIO::Create();
    d.level = 7;
    d.score = 1234;
    d.bombNum = 2;
    d.hammerNum = 3;
    d.totalGoalNum = 1;
    d.balls = {{1, 12.5f, -300.25f}, {6, 0.1f, 987.654f}};
    return d;
}

}  // namespace

using UserDataIOTest = PlayerFixture;

TEST_F(UserDataIOTest, RoundTripKeepsEveryFieldInOrder) {
    const UserData d = Sample();
    ASSERT_TRUE(UserDataIO::Save(d));
    const std::string text = ReadSave();
    // rfind with position 0 tests for a prefix. The expected text ends after 12.5, so it does not
    // depend on how the less even coordinates are printed.
    EXPECT_EQ(text.rfind(R"({"uid":null,"userName":"User01","level":7,"score":1234,"bombNum":2,"hammerNum":3,)"
                         R"("luckydrawScore":150,"userLevel":0,"userLevelExp":0,"totalGoalNum":1,"balls":[{"id":1,"x":12.5,)",
                         0),
              0u)
        << text;
    EXPECT_EQ(UserDataIO::LoadOrCreat(), d);
}

TEST_F(UserDataIOTest, MissingFileGivesANewRecord) {
    const UserData d = UserDataIO::LoadOrCreat();
    EXPECT_EQ(d.userName, "User01");
    EXPECT_EQ(d.level, 1);
    EXPECT_EQ(d.luckydrawScore, 150);
    EXPECT_TRUE(d.balls.empty());
    EXPECT_TRUE(d.uid.empty());
    EXPECT_FALSE(std::filesystem::exists(UserDataIO::UserDataSaveFile())) << "written only at the next save";
}

// An object without fields is not the same as a missing file: numbers become 0 where a new record
// has level 1 and luckydrawScore 150, while the name still gets its default.
TEST_F(UserDataIOTest, EmptyObjectLoadsWithEmptyFields) {
    WriteSave("{}");
    const UserData d = UserDataIO::LoadOrCreat();
    EXPECT_EQ(d.userName, "User01");
    EXPECT_EQ(d.level, 0);
    EXPECT_EQ(d.luckydrawScore, 0);
    EXPECT_TRUE(d.balls.empty());
}

TEST_F(UserDataIOTest, UnreadableFileFallsBackToTheBackup) {
    UserData first = Sample();
    ASSERT_TRUE(UserDataIO::Save(first));
    UserData second = first;
    second.level = 8;
    ASSERT_TRUE(UserDataIO::Save(second));  // the first record is now the backup
    // Four ways to be unreadable: JSON cut short, an empty file, a root that is not an object, and
    // a field of the wrong type.
    const char* damaged[] = {"{\"level\": 9, \"balls\": [", "", "[1, 2]", "{\"level\": \"nine\"}"};
    for (const char* text : damaged) {
        // Only the main file is overwritten, so every pass also shows that the load before it left
        // the backup intact.
        WriteSave(text);
        // Created inside the loop so that a pass sees its own lines and not those of an earlier
        // one.
        Engine::LogCapture log;
        const UserData loaded = UserDataIO::LoadOrCreat();
        EXPECT_EQ(loaded, first) << "damaged text: " << text;
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "cannot be read")) << text;
        EXPECT_TRUE(log.Contains("using the backup")) << text;
    }
    // The damaged files were set aside, not deleted.
    int aside = 0;
    // One file for each damaged text means that the names given to them do not collide, even when
    // the loads follow closely.
    for (const auto& e : std::filesystem::directory_iterator(_dir))
        if (e.path().filename().string().find(".bad-") != std::string::npos) ++aside;
    EXPECT_EQ(aside, 4);
}

TEST_F(UserDataIOTest, UnreadableFileWithoutBackupStartsANewRecord) {
    WriteSave("not json");
    Engine::LogCapture log;
    const UserData d = UserDataIO::LoadOrCreat();
    // Level 1 marks a new record; an object read with its fields missing would have level 0.
    EXPECT_EQ(d.level, 1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "not valid JSON"));
    EXPECT_TRUE(log.Contains("starting with a new record"));
}

TEST_F(UserDataIOTest, DamagedFileNeverReplacesTheBackup) {
    UserData good = Sample();
    ASSERT_TRUE(UserDataIO::Save(good));
    // The first save has no earlier file to keep; the second makes the first one the backup.
    ASSERT_TRUE(UserDataIO::Save(good));  // backup = good
    WriteSave("{broken");
    UserData next = good;
    next.level = 9;
    // Save has to judge the existing file before making it the backup, or "{broken" would push out
    // the last good record.
    ASSERT_TRUE(UserDataIO::Save(next));
    auto backup = Engine::Files::ReadAll(UserDataIO::UserDataBackupFile());
    ASSERT_TRUE(backup);
    EXPECT_EQ(UserDataIO::FromJson(*backup), good);
}

TEST_F(UserDataIOTest, AFileDamagedAfterLoadingIsKeptBeforeTheSaveReplacesIt) {
    ASSERT_TRUE(UserDataIO::Save(Sample()));
    const UserData loaded = UserDataIO::LoadOrCreat();
    // The damage comes after the load, so the save is the first step that can notice it.
    WriteSave("{\"level\": 9, damaged");
    Engine::LogCapture log;
    ASSERT_TRUE(UserDataIO::Save(loaded));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "is damaged; kept it as"));
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(_dir))
        if (e.path().filename().string().find(".bad-") != std::string::npos)
            aside.push_back(Engine::Files::ReadAll(e.path()).value_or(""));
    // Exactly one file is set aside, with the damaged text unchanged.
    EXPECT_EQ(aside, std::vector<std::string>{"{\"level\": 9, damaged"});
    EXPECT_EQ(UserDataIO::LoadOrCreat(), loaded);
}

TEST_F(UserDataIOTest, CrashBetweenTemporaryWriteAndRenameLosesNothing) {
    UserData before = Sample();
    ASSERT_TRUE(UserDataIO::Save(before));
    // The process dies after the new text reached a temporary file and before the rename: the
    // temporary file stays behind, half written, and the save file was never touched.
    UserDataIO::SetWriter([&](const std::filesystem::path& path, std::string_view text, std::string* error) {
        // Only the write of the save file is made to fail; other paths, such as the backup, go
        // through the normal writer.
        if (path != UserDataIO::UserDataSaveFile()) return Engine::Files::WriteAtomic(path, text, error);
        std::filesystem::path tmp = path.parent_path() / ("." + path.filename().string() + ".tmp-crash1");
        Engine::Files::WriteAtomic(tmp, text.substr(0, text.size() / 2));
        if (error) *error = "killed";
        return false;
    });
    UserData after = before;
    after.level = 12;
    Engine::LogCapture log;
    // The writer's false reaches the caller as a failed save, and the log gets a line as well.
    EXPECT_FALSE(UserDataIO::Save(after));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "cannot save"));
    // The normal writer has to be back before the save further down, which is expected to succeed.
    UserDataIO::SetWriter(nullptr);
    EXPECT_EQ(UserDataIO::LoadOrCreat(), before);
    // The next save goes through and the leftover does not disturb it.
    ASSERT_TRUE(UserDataIO::Save(after));
    EXPECT_EQ(UserDataIO::LoadOrCreat(), after);
}

TEST_F(UserDataIOTest, TornMainFileAfterACrashIsRecoveredFromTheBackup) {
    // A file torn by a crash of a writer that replaced it in place (an older build): the backup
    // written before the replacement holds the last good record.
    UserData before = Sample();
    ASSERT_TRUE(UserDataIO::Save(before));
    // Saving the same record twice puts it into the backup too, so the torn main file can be
    // replaced by an equal one.
    ASSERT_TRUE(UserDataIO::Save(before));
    const std::string full = ReadSave();
    WriteSave(full.substr(0, full.size() / 3));
    EXPECT_EQ(UserDataIO::LoadOrCreat(), before);
}

TEST_F(UserDataIOTest, NumbersPastTheirRangeAreClampedWithALineNeverWrapped) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    constexpr float kFloatMax = std::numeric_limits<float>::max();
    struct Case {
        const char* text;
        int UserData::*member;  // null: the first ball's x
        // A double holds both the int limits and the largest float exactly, so one column serves
        // both kinds of case.
        double expected;
        const char* line;
    };
    // The values are picked so that wrapping would show: 4294967299 is 2^32 + 3 and would become a
    // believable level 3, and 18446744073709551615 would become -1. 2147483648 is one past the int
    // maximum, and 1e39 is beyond the largest float, about 3.4e38.
    const Case cases[] = {
        {R"({"score":1000000000000000})", &UserData::score, kMax, "\"score\" (1000000000000000) is out of range; read as 2147483647"},
        {R"({"level":4294967299})", &UserData::level, kMax, "\"level\" (4294967299) is out of range"},
        {R"({"bombNum":-1000000000000000})", &UserData::bombNum, kMin, "\"bombNum\" (-1000000000000000)"},
        {R"({"hammerNum":18446744073709551615})", &UserData::hammerNum, kMax, "\"hammerNum\" (18446744073709551615)"},
        {R"({"totalGoalNum":2147483648})", &UserData::totalGoalNum, kMax, "\"totalGoalNum\" (2147483648)"},
        {R"({"balls":[{"id":1,"x":1e39,"y":0}]})", nullptr, kFloatMax, "\"balls[0].x\" (1e+39) is out of range"},
    };
    for (const Case& c : cases) {
        WriteSave(c.text);
        Engine::LogCapture log;
        const UserData d = UserDataIO::LoadOrCreat();
        // A null member pointer selects the ball case, where the size is asserted before the first
        // ball is read.
        if (c.member) {
            EXPECT_EQ(d.*c.member, static_cast<int>(c.expected)) << c.text;
        } else {
            ASSERT_EQ(d.balls.size(), 1u) << c.text;
            EXPECT_EQ(d.balls[0].x, static_cast<float>(c.expected)) << c.text;
        }
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, c.line)) << c.text;
        EXPECT_FALSE(log.Contains("cannot be read")) << "the rest of the record is good: " << c.text;
    }
    // Numbers at the ends of the range are read as they are, without a line.
    WriteSave(R"({"score":2147483647,"bombNum":-2147483648})");
    Engine::LogCapture log;
    const UserData d = UserDataIO::LoadOrCreat();
    EXPECT_EQ(d.score, kMax);
    EXPECT_EQ(d.bombNum, kMin);
    // No line at all also means that fields absent from this object, such as level, are not
    // reported.
    EXPECT_TRUE(log.Lines().empty());
}
