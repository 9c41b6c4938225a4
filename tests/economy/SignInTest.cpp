// The sign-in calendar on its shipped templates against a scripted host: which row is today's,
// how gift and red-packet days are drawn, signing in and a refusal.

#include "EconomyFixture.h"

#include "config/G.h"
#include "economy/PopupSignIn.h"
#include "engine/ui/Image.h"
#include "gameplay/PopupRewardProps.h"

namespace {

// Builds the host's calendar answer from pairs of rewardType and targetTag. In these tests type 1
// is a gift and 0 a red packet, and tag 1 marks a signed day, so {1, 1}, {0, 0} means a signed
// gift day and then an unsigned red-packet day. allDays stays 7 however many pairs are given.
std::string Calendar(const std::vector<std::pair<int, int>>& days) {
    std::string s = R"({"code":"0","allDays":7,"rewardConfList":[)";
    for (size_t i = 0; i < days.size(); ++i)
        s += (i ? "," : "") + std::string(R"({"rewardType":)") + std::to_string(days[i].first) + R"(,"targetTag":)" +
             std::to_string(days[i].second) + "}";
    return s + "]}";
}

// Opens the calendar popup against canned host answers and checks its rows, buttons and reward
// window. Answers are set before the step that reads them: before Open for the first drawing, and
// before the reward message for the redraw.
class SignInTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        busi->answers["getCashDayCount"] = int32_t{4};
        // Days 1 to 3 are signed, so day 4, a gift day, is the first that can be signed. Later
        // days hold both kinds.
        SetCalendar({{1, 1}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {1, 0}, {0, 0}}, true);
    }
    // Changes only what the host will answer next; a popup already open keeps its rows until it
    // reads the calendar again.
    void SetCalendar(const std::vector<std::pair<int, int>>& days, bool open) {
        busi->answers["getSignInConfig"] = Calendar(days);
        busi->answers["canToadySign"] = open;
    }
    // Half a second lets the opening finish before nodes are read or clicked.
    Game::PopupSignIn* Open() {
        auto* popup = ui->OpenPopup<Game::PopupSignIn>(Game::G::Address::PopupSignIn);
        runtime.RunFor(0.5);
        return popup;
    }
    static std::string Sprite(Engine::Node* item, const char* path) {
        auto* image = item->Find(path)->GetComponent<Engine::Image>();
        return image && image->GetSprite() ? image->GetSprite()->name : "<none>";
    }
};

TEST_F(SignInTest, TodayIsTheFirstUnsignedDayAndOnlyWhileSigningIsOpen) {
    auto* popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->Items().size(), 7u);
    // Index 3 is day 4. Days 5 to 7 are unsigned too, but only the first unsigned day can be
    // signed.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(popup->Items()[i]->CanSign(), i == 3) << "day " << i + 1;
    Engine::Node* root = popup->GetNode();
    EXPECT_TRUE(Shown(root, "root/btn_receive"));
    EXPECT_FALSE(Shown(root, "root/btn_finish"));
    EXPECT_EQ(TextOf(root, "root/txt_title"), "再签到<color=yellow>4天</color>，可获得<color=yellow>现金奖励</color>");
    Engine::Node* day4 = popup->Items()[3]->GetNode();
    EXPECT_EQ(Sprite(day4, "icon_bg"), "yellow");
    EXPECT_EQ(TextOf(day4, "txt_day"), "第4天");
    EXPECT_EQ(Sprite(popup->Items()[5]->GetNode(), "icon_bg"), "green") << "a later gift day";
    EXPECT_EQ(Sprite(popup->Items()[4]->GetNode(), "icon_bg"), "purple") << "a later red-packet day";

    popup->CloseDirectly(false);
    // Day 3 is unsigned, yet with signing closed no row can be signed, and the finish button
    // answers with a toast instead.
    SetCalendar({{1, 1}, {0, 1}, {1, 0}}, false);
    popup = Open();
    for (const auto& item : popup->Items()) EXPECT_FALSE(item->CanSign());
    EXPECT_FALSE(Shown(popup->GetNode(), "root/btn_receive"));
    Click(popup->GetNode(), "root/btn_finish");
    EXPECT_EQ(toasts, std::vector<std::string>{"明日可签到"});
}

TEST_F(SignInTest, DaysAreDrawnAsGiftsOrRedPacketsAndARedPacketNeverShowsTheMoneyBadge) {
    auto* popup = Open();
    struct Case {
        size_t day;
        const char* icon;
        bool signedDay, money;
    };
    // Days here count from 0. The money badge shows only on the unsigned gift day: signing hides
    // it, and a red-packet day lacks it even when unsigned.
    for (const Case& c : {Case{0, "libao", true, false}, Case{1, "hongbao", true, false}, Case{3, "libao", false, true},
                          Case{4, "hongbao", false, false}}) {
        SCOPED_TRACE(c.day + 1);
        Engine::Node* item = popup->Items()[c.day]->GetNode();
        EXPECT_EQ(Sprite(item, "icon"), c.icon);
        EXPECT_FLOAT_EQ(item->Find("icon")->SizeDelta().x, 96.0f) << "at the sprite's native size";
        EXPECT_EQ(Shown(item, "confirm"), c.signedDay);
        EXPECT_EQ(Shown(item, "mask"), c.signedDay);
        EXPECT_EQ(Shown(item, "icon_money"), c.money);
        EXPECT_FALSE(c.icon == std::string("hongbao") && Shown(item, "icon_money/money_mask"));
    }
}

TEST_F(SignInTest, SigningInRedrawsTheCalendarAndShowsTheAmountWhichIsZeroWhenNotANumber) {
    auto* popup = Open();
    Click(popup->GetNode(), "root/btn_receive");
    EXPECT_EQ(Calls("startSignIn"), 1);
    // The new calendar has to be in place before the reward message, because the popup redraws
    // from it when that message arrives.
    SetCalendar({{1, 1}, {0, 1}, {1, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 0}}, false);
    Send("sign_in_reward", R"({"code":"0","amount":"0.8"})");
    ASSERT_NE(popup->LastReward(), nullptr);
    EXPECT_FLOAT_EQ(popup->LastReward()->Num(), 0.8f);
    EXPECT_TRUE(Shown(popup->Items()[3]->GetNode(), "confirm")) << "day 4 is signed now";
    EXPECT_TRUE(Shown(popup->GetNode(), "root/btn_finish"));
    EXPECT_FALSE(Shown(popup->GetNode(), "root/btn_receive"));

    Click(popup->GetNode(), "root/btn_receive");
    EXPECT_EQ(Calls("startSignIn"), 1) << "the hidden button asks nothing";

    popup->LastReward()->CloseDirectly(false);
    // Reopening with a single day also shows that the number of rows follows the list and not
    // allDays, which still says 7.
    SetCalendar({{1, 0}}, true);
    popup->CloseDirectly(false);
    runtime.RunFor(0.1);
    popup = Open();
    Click(popup->GetNode(), "root/btn_receive");
    // The amount is text that is no number; the reward window still opens, with 0.
    Send("sign_in_reward", R"({"code":"0","amount":"很多"})");
    ASSERT_NE(popup->LastReward(), nullptr);
    EXPECT_FLOAT_EQ(popup->LastReward()->Num(), 0.0f);
    EXPECT_EQ(popup->Items().size(), 1u);
}

TEST_F(SignInTest, ARefusalOrALateAnswerShowsNothing) {
    auto* popup = Open();
    Click(popup->GetNode(), "root/btn_receive");
    Send("sign_in_reward", R"({"code":"2","msg":"no"})");
    EXPECT_EQ(ui->FindPopup<Game::PopupRewardProps>(), nullptr);
    // After a refusal the button is pressed again, but this time the popup closes before the
    // answer. The success message then finds no open calendar, and no reward window appears.
    Click(popup->GetNode(), "root/btn_receive");
    popup->CloseDirectly(false);
    runtime.RunFor(0.1);
    Send("sign_in_reward", R"({"code":"0","amount":"1"})");
    EXPECT_EQ(ui->FindPopup<Game::PopupRewardProps>(), nullptr);
}

TEST_F(SignInTest, AMissingOrBrokenCalendarLeavesTheListEmpty) {
    // Among the inputs are an array in place of the object and an entry whose rewardType is text
    // and whose targetTag is absent. The popup must still open, with no rows.
    for (const char* json : {"", "[1,2]", R"({"rewardConfList":[{"rewardType":"x"}]})"}) {
        SCOPED_TRACE(json);
        busi->answers["getSignInConfig"] = std::string(json);
        auto* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->Items().empty());
        popup->CloseDirectly(false);
        runtime.RunFor(0.1);
    }
}

}  // namespace
