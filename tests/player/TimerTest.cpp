/*
 * Runs count-down timers through simulated frames and checks when their callbacks come, how the
 * remaining time reads and what record is left behind. Advancing _runtime calls the session
 * manager through a frame hook, and that moves both the second event and the timers. The records
 * are held by UserMan, which is how a timer created again under the same id keeps its first start.
 * SessionMan::OnSecondEvent is static and shared, so it is emptied around each test.
 */
#include "PlayerFixture.h"

#include "engine/core/Time.h"
#include "player/SessionMan.h"
#include "player/TimerMan.h"

using namespace Game;

namespace {

class TimerTest : public PlayerFixture {
protected:
    // The order matters: the base opens a clean directory and shuts the old UserMan down, the date
    // is then fixed, and only after that do the managers start.
    void SetUp() override {
        PlayerFixture::SetUp();
        SimulateDay(2026, 5, 1);
        UserMan::Instance().Init();
        SessionMan::OnSecondEvent.Clear();
        SessionMan::Instance().Init();
        TimerMan::Instance().Init();
        _hook = _runtime.AddHook(Engine::FramePhase::Update, [] { SessionMan::Instance().OnUpdate(); });
    }
    void TearDown() override {
        // Timers stop before the base class shuts down UserMan, which holds their records.
        TimerMan::Instance().Shutdown();
        SessionMan::OnSecondEvent.Clear();
        PlayerFixture::TearDown();
    }
    int _hook = 0;
};

}  // namespace

TEST_F(TimerTest, SecondEventFiresAtTheFirstFrameAfterMoreThanASecond) {
    std::vector<std::pair<int64_t, float>> raised;
    SessionMan::OnSecondEvent.Add([&](float s) { raised.push_back({Engine::Time::FrameCount(), s}); });
    const int64_t first = Engine::Time::FrameCount();
    _runtime.RunFrames(200);
    // At 61 frames an event, three events need 183 of the 200 frames.
    ASSERT_GE(raised.size(), 3u);
    // Sixty steps of 1/60 s add up to a hair over one second in floating point, so the event
    // may already come on the 60th frame; otherwise on the 61st.
    EXPECT_GE(raised[0].first - first, 60);
    EXPECT_LE(raised[0].first - first, 61);
    // The event carries the time really gathered, not a flat second: 61 frames are 61/60, about
    // 1.017 s.
    EXPECT_GE(raised[0].second, 1.0f);
    EXPECT_LT(raised[0].second, 1.02f);
    EXPECT_GE(raised[1].first - raised[0].first, 60);
    EXPECT_LE(raised[1].first - raised[0].first, 61);
}

TEST_F(TimerTest, OneShotCountsDownAndCompletesAfterAPause) {
    std::vector<std::string> texts;
    int updates = 0, completes = 0;
    std::string order;
    auto timer = TimerMan::CreateTimer(
        "timer_energy", 300,
        [&](BaseTimer& t) {
            ++updates;
            order += "u";
            texts.push_back(t.GetCountDownString(BaseTimer::COUNTDOWN_FORMAT_MMSS));
        },
        [&](BaseTimer&) {
            ++completes;
            order += "c";
        });
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_EQ(timer->GetCountDownString(BaseTimer::COUNTDOWN_FORMAT_MMSS), "05:00");
    // Three events take at most 183 frames, or 3.05 s, so 3.2 s holds exactly three.
    _runtime.RunFor(3.2);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(texts.front(), "04:59");  // about one second gone
    EXPECT_EQ(completes, 0);

    // The application is paused for 400 s: one tick with the whole gap, and the timer ends on it.
    std::vector<float> gaps;
    SessionMan::OnSecondEvent.Add([&](float s) { gaps.push_back(s); });
    order.clear();
    _runtime.Frame(400);
    ASSERT_EQ(gaps.size(), 1u);
    // The gap also contains the fraction of a second gathered before the pause, hence a tolerance
    // of about one second.
    EXPECT_NEAR(gaps[0], 400, 1.1);
    EXPECT_EQ(completes, 1);
    // Completion is reported before the update of the same tick, and the long gap gives one
    // update, not 400.
    EXPECT_EQ(order, "cu");
    EXPECT_FALSE(timer->IsRunning());
    const int after = updates;
    _runtime.RunFor(3);
    EXPECT_EQ(updates, after) << "a finished timer is not ticked";
    EXPECT_EQ(UserMan::Instance().Timers().size(), 1u);
}

TEST_F(TimerTest, LoopingTimerTriggersAndRewritesItsRecord) {
    int triggers = 0;
    // Unlike CreateTimer, this leaves the timer stopped until Start is called.
    auto timer = TimerMan::CreateTriggerTimer("timer_buff_coin", 10, [&](BaseTimer&) { ++triggers; }, nullptr);
    timer->SetIsLoop(true);
    EXPECT_FALSE(timer->IsRunning());
    timer->Start();
    const int64_t firstStart = timer->Data()->RawStartDate();
    _runtime.RunFor(35.5);
    EXPECT_EQ(triggers, 3);
    // A loop moves the stored start forward by its period: three triggers of 10 s make about
    // 30'000 ms, with a second allowed for the tick.
    EXPECT_GT(timer->Data()->RawStartDate(), firstStart + 29'000);
    timer->Stop();
    _runtime.RunFor(12);
    EXPECT_EQ(triggers, 3);
}

TEST_F(TimerTest, SameIdContinuesFromTheStoredStart) {
    auto first = TimerMan::CreateTimer("timer_timing_Money", 60, nullptr, nullptr);
    _runtime.RunFor(20);
    auto again = TimerMan::CreateTimer("timer_timing_Money", 60, nullptr, nullptr);
    EXPECT_EQ(again->StartDate(), first->StartDate());
    // The second timer takes its start from the stored record, so 60 - 20 = 40 seconds remain.
    EXPECT_EQ(again->GetCountDownString(BaseTimer::COUNTDOWN_FORMAT_MMSS), "00:40");
    EXPECT_EQ(UserMan::Instance().Timers().size(), 1u);
    EXPECT_EQ(TimerMan::Instance().GetTimer("timer_timing_Money"), first);
    EXPECT_EQ(TimerMan::Instance().GetTimer("nope", 5, nullptr, TimerType::Energy), nullptr);
    // An unknown id gives null, while a stored one gives a timer that is not running and has the
    // requested type.
    auto restored = TimerMan::Instance().GetTimer("timer_timing_Money", 5, nullptr, TimerType::Energy);
    ASSERT_TRUE(restored);
    EXPECT_FALSE(restored->IsRunning());
    EXPECT_EQ(restored->Type(), TimerType::Energy);
}

TEST_F(TimerTest, TriggerTimesAndFormats) {
    BaseTimer timer("x");
    timer.duration = 0;
    const int64_t start = timer.StartDate();
    // A duration of 0 is replaced by 180 and written back: 540'999 ms are 540 whole seconds, and
    // 540 / 180 = 3.
    EXPECT_EQ(timer.GetTriggerTimes(start + 540'999), 3);  // 180 s steps
    EXPECT_EQ(timer.duration, 180);
    timer.duration = 7;
    EXPECT_EQ(timer.GetTriggerTimes(start + 6'999), 0);
    EXPECT_EQ(timer.GetTriggerTimes(start - 7'500), -1);  // truncated towards zero: -7 s
    timer.duration = 3725;
    timer.Start();
    // 3725 = 1 * 3600 + 2 * 60 + 5. The MMSS form drops the hour and does not show 62 minutes.
    EXPECT_EQ(timer.GetCountDownString(BaseTimer::COUNTDOWN_FORMAT_HHMMSS), "01:02:05");
    EXPECT_EQ(timer.GetCountDownString(BaseTimer::COUNTDOWN_FORMAT_MMSS), "02:05");
    TimerData fresh("y");
    EXPECT_FALSE(fresh.IsStamped());
    // Reading StartDate stamps an unstamped record with the current time, so this getter changes
    // the object.
    EXPECT_EQ(fresh.StartDate(), Engine::Clock::UtcMilliseconds());
    EXPECT_TRUE(fresh.IsStamped());
}
