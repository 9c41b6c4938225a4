// The lucky wheel on its shipped template against a scripted host: the wheel's slots, the order
// of the start checks, the five-second lock, where the wheel stops and what the prize shows.

#include "EconomyFixture.h"

#include <cmath>

#include "economy/PopupLuckyDraw.h"
#include "gameplay/PopupRewardProps.h"

namespace {

constexpr const char* kWheel =
    R"({"dailyLimit":10,"luckyDrawList":[{"rewardType":1},{"rewardType":2},{"rewardType":3},{"rewardType":4},{"rewardType":5},{"rewardType":9}]})";

class LuckyDrawTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        busi->answers["getRotaryTableConfig"] = std::string(kWheel);
        busi->answers["getCanLuckyCount"] = int32_t{3};
    }
    Game::PopupLuckyDraw* Open() {
        auto* popup = ui->OpenPopupLuckyDraw<Game::PopupLuckyDraw>();
        runtime.RunFor(0.5);  // opened
        return popup;
    }
    void Start(Game::PopupLuckyDraw* popup) { Click(popup->GetNode(), "root/btn_start"); }
    // Both arguments are pasted into the JSON as they stand, so a text value must bring its own
    // quotes: "3" and "\"0.5\"" give rewardType 3 as a number and rewardValue "0.5" as a string.
    static void Answer(const std::string& type, const std::string& value) {
        Send("rotary_table_reward", R"({"code":"0","rewardType":)" + type + R"(,"rewardValue":)" + value + "}");
    }
    float WheelAngle(Game::PopupLuckyDraw* popup) { return popup->GetNode()->Find("root/wheel")->LocalRotation(); }
};

TEST_F(LuckyDrawTest, TheWheelHoldsASlotPerKnownTypeTurnedSixtyDegreesApart) {
    auto* popup = Open();
    ASSERT_NE(popup, nullptr);
    Engine::Node* wheel = popup->GetNode()->Find("root/wheel");
    EXPECT_EQ(popup->SlotCount(), 5) << "type 9 has no picture; its slot stays empty";
    for (int i = 0; i < 5; ++i) {
        Engine::Node* slot = wheel->Find("item_" + std::to_string(i + 1));
        ASSERT_NE(slot, nullptr) << i;
        // Slots are turned backwards so that a forward turn of the wheel brings them up: type 3
        // sits third at -120, and its prize angle is +120.
        EXPECT_FLOAT_EQ(slot->LocalRotation(), -60.0f * static_cast<float>(i));
    }
    EXPECT_EQ(wheel->Find("item_6"), nullptr);
    EXPECT_FALSE(Shown(popup->GetNode(), "root/prefab_node"));
    EXPECT_EQ(TextOf(popup->GetNode(), "root/rest/label_num"), "3");
}

TEST_F(LuckyDrawTest, BadWheelLayoutsDrawWhatTheyCanAndNothingElse) {
    struct Case {
        const char* json;
        int slots;
    };
    // The second layout lists eight known types and fills six slots, so the list is cut at six and
    // repeated types are kept. The third holds a text, a negative and an unknown type. Even a
    // table that cannot be parsed must still open the popup.
    for (const Case& c : {Case{R"({"luckyDrawList":[{"rewardType":1},{"rewardType":2}]})", 2},
                          Case{R"({"luckyDrawList":[{"rewardType":1},{"rewardType":2},{"rewardType":3},{"rewardType":4},{"rewardType":5},{"rewardType":1},{"rewardType":2},{"rewardType":3}]})", 6},
                          Case{R"({"luckyDrawList":[{"rewardType":"x"},{"rewardType":-4},{"rewardType":77}]})", 0},
                          Case{"not json", 0}, Case{R"({"dailyLimit":3})", 0}}) {
        SCOPED_TRACE(c.json);
        busi->answers["getRotaryTableConfig"] = std::string(c.json);
        auto* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->SlotCount(), c.slots);
        popup->CloseDirectly(false);
        runtime.RunFor(0.1);
    }
}

TEST_F(LuckyDrawTest, ASuccessfulAnswerTurnsFourTimesPlusThePrizeAngleOverTwoSeconds) {
    auto* popup = Open();
    ASSERT_NE(popup, nullptr);
    Start(popup);
    EXPECT_EQ(Calls("startRotaryTableLucky"), 1);
    // Lowered between the tap and the reply, so the 2 on the label can only come from a second
    // read.
    busi->answers["getCanLuckyCount"] = int32_t{2};
    Answer("3", R"("0.5")");
    EXPECT_TRUE(popup->IsOnRolling());
    EXPECT_EQ(TextOf(popup->GetNode(), "root/rest/label_num"), "2") << "the count is read again when the wheel starts";
    runtime.RunFor(0.2);
    const float early = WheelAngle(popup);
    // The whole turn is 4 * 360 + 120 = 1560 degrees. At 0.2 of 2 seconds out-quint has covered 1
    // - 0.9^5, about 0.41, which is near 639 degrees and well past the 480 asked for here.
    EXPECT_GT(early, 120.0f + 360.0f) << "out-quint covers most of the way early and turns the long way";
    runtime.RunFor(1.0);
    EXPECT_TRUE(popup->IsOnRolling());
    EXPECT_EQ(ui->FindPopup<Game::PopupRewardProps>(), nullptr);
    runtime.RunFor(1.0);
    EXPECT_FALSE(popup->IsOnRolling());
    EXPECT_FLOAT_EQ(WheelAngle(popup), 120.0f) << "rests on the prize angle itself";
    auto* reward = ui->FindPopup<Game::PopupRewardProps>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->Type(), Game::RewardType::Money);
    EXPECT_FLOAT_EQ(reward->Num(), 0.5f);
}

TEST_F(LuckyDrawTest, PrizeTypesOutsideTheWheelStopAtItsEnds) {
    struct Case {
        int type;
        float angle;
    };
    // The angle is (type - 1) * 60 with the type held to 1 through 6: type 2 gives 60, while 7 and
    // 1000 both give the 300 of type 6.
    for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{1, 0}, Case{2, 60}, Case{6, 300}, Case{7, 300}, Case{1000, 300}})
        EXPECT_FLOAT_EQ(Game::PopupLuckyDraw::PrizeAngle(c.type), c.angle) << c.type;
    auto* popup = Open();
    Start(popup);
    Answer("7", R"("1")");
    runtime.RunFor(2.2);
    EXPECT_FLOAT_EQ(WheelAngle(popup), 300.0f);
}

TEST_F(LuckyDrawTest, APrizeValueThatIsNotANumberShowsZero) {
    // The whole text has to be a finite number: "1.5x" gives 0, not 1.5, and a missing value
    // counts as 0 too.
    for (const char* text : {"abc", "", "1.5x", "nan", "inf"})
        EXPECT_FLOAT_EQ(Game::PopupLuckyDraw::RewardNumber(std::string(text)), 0.0f) << text;
    EXPECT_FLOAT_EQ(Game::PopupLuckyDraw::RewardNumber(std::nullopt), 0.0f);
    EXPECT_FLOAT_EQ(Game::PopupLuckyDraw::RewardNumber(std::string("2.25")), 2.25f);
    auto* popup = Open();
    Start(popup);
    Answer("2", R"("lots")");
    runtime.RunFor(2.2);
    auto* reward = ui->FindPopup<Game::PopupRewardProps>();
    ASSERT_NE(reward, nullptr);
    EXPECT_FLOAT_EQ(reward->Num(), 0.0f);
    EXPECT_EQ(TextOf(reward->GetNode(), "root/txt_num"), "+0元");
}

TEST_F(LuckyDrawTest, ASecondStartWithinFiveSecondsIsRefusedEvenAfterTheSpinEnded) {
    auto* popup = Open();
    Start(popup);
    Answer("1", R"("0.3")");
    runtime.RunFor(0.5);
    Start(popup);
    EXPECT_TRUE(toasts.empty()) << "a tap while the wheel turns does nothing at all";
    runtime.RunFor(2.0);
    ASSERT_FALSE(popup->IsOnRolling());
    Start(popup);
    EXPECT_EQ(toasts, std::vector<std::string>{"抽奖冷却中..."});
    EXPECT_EQ(Calls("startRotaryTableLucky"), 1);
    // The taps come at 0, 0.5, 2.5 and 5.1 seconds. The last one is only 2.6 seconds after the
    // refused tap, so it also shows that a refusal does not start the lock again.
    runtime.RunFor(2.6);  // five seconds after the first request
    Start(popup);
    EXPECT_EQ(Calls("startRotaryTableLucky"), 2);
}

TEST_F(LuckyDrawTest, TheChecksComeInOrderNetworkThenCountAndARefusalShowsTheHostsText) {
    // Both obstacles are set up at once, so the first toast tells which check runs first. Clearing
    // the hook then lets the same tap reach the count.
    Game::SdkHooks::Instance().networkReachable = [] { return false; };
    busi->answers["getCanLuckyCount"] = int32_t{0};
    auto* popup = Open();
    Start(popup);
    EXPECT_EQ(toasts.back(), "当前网络异常，无法抽奖。");
    Game::SdkHooks::Instance().networkReachable = nullptr;
    Start(popup);
    EXPECT_EQ(toasts.back(), "当日次数已不足，请明日再来");
    EXPECT_EQ(Calls("startRotaryTableLucky"), 0) << "no draws left: nothing is asked";

    busi->answers["getCanLuckyCount"] = int32_t{4};
    popup->CloseDirectly(false);
    popup = Open();
    Start(popup);
    Send("rotary_table_reward", R"({"code":"1","msg":"活动太火爆"})");
    EXPECT_EQ(toasts.back(), "活动太火爆");
    EXPECT_FALSE(popup->IsOnRolling());
    EXPECT_FLOAT_EQ(WheelAngle(popup), 0.0f);
}

TEST_F(LuckyDrawTest, AnAnswerAfterThePopupClosedDoesNothing) {
    auto* popup = Open();
    Start(popup);
    popup->CloseDirectly(false);
    runtime.RunFor(0.1);
    Answer("2", R"("1")");
    // Longer than the two-second spin, so a turn that outlived its popup would have shown its
    // prize by now.
    runtime.RunFor(2.5);
    EXPECT_EQ(ui->FindPopup<Game::PopupRewardProps>(), nullptr);
}

}  // namespace
