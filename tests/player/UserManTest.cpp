/*
 * Exercises the player manager from start to save: the daily gift, the skill counts and their
 * events, money reports, guide flags, timer records and tutorial steps. A test first prepares what
 * the manager reads, such as the business side, the play state, the clock or the save file, then
 * usually calls Init and checks the state, the settings or the file. UserMan is a single shared
 * object, so the fixture shuts it down before and after. The day of the last gift is kept in the
 * settings, apart from the save file, and so outlives a record that was not saved.
 */
#include "PlayerFixture.h"

#include <limits>

#include "engine/core/Log.h"
#include "framework/core/GEvent.h"

using namespace Game;

namespace {

// Stands in for the business side. It keeps the money handler so that a test can report money
// itself, counts the fetches, and hands out whatever date the test has put in server.
class FakeBusiness : public UserBusiness {
public:
    std::function<void(float)> handler;
    int fetches = 0;
    bool open = true;
    std::optional<Engine::DateTime> server;

    void SetMoneyHandler(std::function<void(float)> h) override { handler = std::move(h); }
    void FetchMoney() override { ++fetches; }
    bool IsOpenBusiness() override { return open; }
    std::optional<Engine::DateTime> ServerDate() override { return server; }
};

// Noon keeps the date well away from either midnight.
Engine::DateTime Day(int year, int month, int day) {
    return Engine::Clock::FromUtcMilliseconds(Engine::Clock::ToUtcMilliseconds(year, month, day, 12));
}

// Counts one event for as long as it lives. The callback captures this, and the same _cb is bound
// and released, so a bound Counter must stay where it is and not be copied. Members are
// initialised before the constructor's body, so _cb is ready when Bind runs.
struct Counter {
    explicit Counter(std::string name) : _name(std::move(name)) { GKIT::GEvent::Bind(_name, _cb); }
    ~Counter() { GKIT::GEvent::Release(_name, _cb); }
    int count = 0;

private:
    std::string _name;
    GKIT::EventCallback _cb{[this](const std::any&) { ++count; }};
};

}  // namespace

using UserManTest = PlayerFixture;

TEST_F(UserManTest, BusinessStartGivesTheGiftOncePerServerDay) {
    auto business = std::make_shared<FakeBusiness>();
    business->server = Day(2026, 3, 10);  // day 69
    auto& man = UserMan::Instance();
    man.SetBusiness(business);
    man.Init();
    EXPECT_TRUE(man.IsDataReady());
    EXPECT_TRUE(man.IsOpenBusiness());
    EXPECT_EQ(business->fetches, 1);
    EXPECT_EQ(man.UserData().hammerNum, 1);
    EXPECT_EQ(man.UserData().bombNum, 1);
    // The stored value is the day of the year: 31 + 28 + 10 = 69.
    EXPECT_EQ(Engine::Settings::Instance().GetInt("LOGINTIME"), 69);
    EXPECT_EQ(man.LoginTime(), 69);

    // No Save comes before this, so the gift is lost with the record while LOGINTIME stays in the
    // settings.
    man.Shutdown();
    man.SetBusiness(business);
    man.Init();  // same day, record not saved: a fresh record, no second gift
    EXPECT_EQ(man.UserData().hammerNum, 0);
}

// A gift needs a day number above the stored one. 1 is not above 365, so 1 January only stores its
// number; 2 is above 1; the second 2 January is equal and gives nothing. giftsSoFar is a running
// total because the hammers are never spent.
TEST_F(UserManTest, DayOfYearRuleAcrossNewYear) {
    struct Step {
        int year, month, day;
        int giftsSoFar;
        int stored;
    };
    // 31 Dec (365), then 1 Jan (1): no gift, 1 stored; then 2 Jan: a gift.
    const Step steps[] = {{2025, 12, 31, 1, 365}, {2026, 1, 1, 1, 1}, {2026, 1, 2, 2, 2}, {2026, 1, 2, 2, 2}};
    auto& man = UserMan::Instance();
    for (const auto& s : steps) {
        SimulateDay(s.year, s.month, s.day);
        // Each step is a new start of the manager, so the business side and the play state are
        // given to it again before Init.
        man.Shutdown();
        auto business = std::make_shared<FakeBusiness>();
        business->server = Day(s.year, s.month, s.day);
        man.SetBusiness(business);
        // The hammer count carries over through the save file.
        man.SetPlayStateSource([] { return UserMan::PlayState{1, 0, {}}; });
        man.Init();
        EXPECT_EQ(man.UserData().hammerNum, s.giftsSoFar) << s.year << "-" << s.month << "-" << s.day;
        EXPECT_EQ(man.LoginTime(), s.stored);
        // Without this save the next step would begin with a fresh record and lose the total.
        ASSERT_TRUE(man.Save());
    }
}

TEST_F(UserManTest, BlankPackageUsesTheDeviceDate) {
    SimulateDay(2026, 2, 1);  // day 32
    // One day behind the device's day 32, so the gift is due.
    Engine::Settings::Instance().SetInt("LOGINTIME", 31);
    auto& man = UserMan::Instance();
    // Without a business side the start is the default one.
    Engine::LogCapture log;
    man.Init();
    EXPECT_FALSE(man.IsOpenBusiness());
    EXPECT_EQ(man.UserData().bombNum, 1);
    EXPECT_EQ(man.LoginTime(), 32);
}

TEST_F(UserManTest, SkillCountsSendOneEventEach) {
    auto& man = UserMan::Instance();
    man.Init();
    // The counters are bound after Init, so events sent during the start are not counted.
    Counter bombs("Bomb"), hammers("Hammer");
    const int before = man.UserData().bombNum;
    man.AddBombNum(2);
    EXPECT_EQ(bombs.count, 1);
    EXPECT_EQ(man.UserData().bombNum, before + 2);
    man.SubBombNum(1);
    man.AddHammmerNum(3);
    man.SubHammmerNum(1);
    // One event for a call, whatever the amount: two calls changed the bombs and two the hammers.
    EXPECT_EQ(bombs.count, 2);
    EXPECT_EQ(hammers.count, 2);
}

TEST_F(UserManTest, TheDailyGiftAndEveryCountAdderStopAtTheEndsOfTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // Experience starts one below the limit, so adding 5 crosses it in the middle of the sum,
    // while the other counts are already full.
    WriteSave(R"({"level":1,"bombNum":2147483647,"hammerNum":2147483647,"userLevel":2147483647,)"
              R"("userLevelExp":2147483646})");
    SimulateDay(2026, 2, 1);
    auto& man = UserMan::Instance();
    man.Init();  // a new day: the gift meets full counts
    EXPECT_EQ(man.UserData().hammerNum, kMax);
    EXPECT_EQ(man.UserData().bombNum, kMax);
    // A play state is needed for the manager to write the save file that is read back below.
    man.SetPlayStateSource([] { return UserMan::PlayState{1, 0, {}}; });
    man.UserLevelUp();
    man.AddUserExp(5);
    EXPECT_EQ(man.UserData().userLevel, kMax);
    EXPECT_EQ(man.UserData().userLevelExp, kMax);
    const UserData saved = UserDataIO::LoadOrCreat();
    EXPECT_EQ(saved.hammerNum, kMax);
    EXPECT_EQ(saved.bombNum, kMax);

    struct Step {
        void (UserMan::*change)(int);
        int start, n, expected;
    };
    // 0 minus kMin is 2147483648, one past kMax, so it stops at kMax; negating the argument as an
    // int would overflow. kMax - kMax = 0 is the plain case, where nothing may be cut off.
    const Step steps[] = {
        {&UserMan::AddHammmerNum, kMax, kMax, kMax}, {&UserMan::AddBombNum, kMax - 1, 5, kMax},
        {&UserMan::SubHammmerNum, kMin, 1, kMin},    {&UserMan::SubBombNum, 0, kMin, kMax},
        {&UserMan::AddBombNum, kMin, -1, kMin},      {&UserMan::SubHammmerNum, kMax, kMax, 0},
    };
    for (const Step& step : steps) {
        // Both counts get the start value, so the row alone decides which one is changed and
        // checked.
        man.UserData().hammerNum = man.UserData().bombNum = step.start;
        (man.*step.change)(step.n);
        const bool hammer = step.change == &UserMan::AddHammmerNum || step.change == &UserMan::SubHammmerNum;
        EXPECT_EQ(hammer ? man.UserData().hammerNum : man.UserData().bombNum, step.expected)
            << step.start << " changed by " << step.n;
    }
}

TEST_F(UserManTest, MoneyReportsKeepThePreviousValue) {
    auto business = std::make_shared<FakeBusiness>();
    auto& man = UserMan::Instance();
    man.SetBusiness(business);
    man.Init();
    Counter money("usermoneyevent");
    // Init hands the handler over; calling an empty std::function would throw.
    ASSERT_TRUE(business->handler);
    business->handler(1.5f);
    business->handler(2.0f);
    // The second report moves 1.5 into LastMoney before 2.0 becomes the current value.
    EXPECT_FLOAT_EQ(man.LastMoney(), 1.5f);
    EXPECT_FLOAT_EQ(man.UserMoney(), 2.0f);
    EXPECT_EQ(money.count, 2);
}

TEST_F(UserManTest, SaveCopiesTheGameAndNeedsOne) {
    auto& man = UserMan::Instance();
    man.Init();
    // Having no game to save counts as success, although no file is written.
    EXPECT_TRUE(man.Save());
    EXPECT_FALSE(std::filesystem::exists(UserDataIO::UserDataSaveFile())) << "no game, no save";
    man.SetPlayStateSource([] { return UserMan::PlayState{5, 900, {{3, 1, 2}}}; });
    man.UserLevelUp();
    man.AddUserExp(4);
    // No Save is called here: the level and experience changes write the file themselves and take
    // the play state with them.
    const UserData loaded = UserDataIO::LoadOrCreat();
    EXPECT_EQ(loaded.level, 5);
    EXPECT_EQ(loaded.score, 900);
    EXPECT_EQ(loaded.userLevel, 1);
    EXPECT_EQ(loaded.userLevelExp, 4);
    ASSERT_EQ(loaded.balls.size(), 1u);
    EXPECT_EQ(loaded.balls[0], (UserBallInfo{3, 1, 2}));
}

TEST_F(UserManTest, GuideFlagsAreWrittenByTheEndOfTheFrame) {
    // The flags work without Init, since they are kept in the settings and not in the player
    // record.
    auto& man = UserMan::Instance();
    EXPECT_FALSE(man.IsGuideHandFinished());
    man.SetGuideHandFinished(true);
    man.SetGuideBallFinished(false);
    EXPECT_TRUE(man.IsGuideHandFinished());
    EXPECT_TRUE(Engine::Settings::Instance().WritePending());
    // Both flags in one write, made once the frame is through.
    const int before = Engine::Settings::Instance().WritesMade();
    _runtime.Frame(1.0 / 60);
    EXPECT_EQ(Engine::Settings::Instance().WritesMade(), before + 1);
    // A second Settings object reads the file itself, so values held only in memory by the shared
    // instance would not pass.
    Engine::Settings reread(_dir / Engine::Settings::kFileName);
    EXPECT_EQ(reread.GetInt("guide_hand_finished"), 1);
    EXPECT_EQ(reread.GetInt("guide_ball_finished"), 0);
}

TEST_F(UserManTest, TimerRecordsAndTutorialSteps) {
    auto& man = UserMan::Instance();
    man.Init();
    auto a = std::make_shared<TimerData>("timer_energy");
    a->SetStartDate(Engine::Clock::ToUtcMilliseconds(2026, 1, 1));
    man.AddTimerData(a);
    auto b = std::make_shared<TimerData>("timer_energy");
    b->SetStartDate(Engine::Clock::ToUtcMilliseconds(2026, 2, 1));
    man.AddTimerData(b);
    ASSERT_EQ(man.Timers().size(), 1u);
    // Adding a record under a known id copies its start into the one already held. The first
    // object stays, so pointers to it remain good.
    EXPECT_EQ(man.GetTimerData("timer_energy"), a);
    EXPECT_EQ(a->RawStartDate(), b->RawStartDate());
    EXPECT_EQ(man.GetTimerData("other"), nullptr);
    man.RemoveTimerData(a);
    EXPECT_TRUE(man.Timers().empty());

    Engine::LogCapture log;
    man.SetTutorialFinished("drop");
    EXPECT_TRUE(man.IsTutoStepFinished("drop"));
    EXPECT_TRUE(log.Contains("---- Tutorial Finish: drop"));
    man.ClearAllSteps();
    EXPECT_FALSE(man.IsTutoStepFinished("drop"));
}
