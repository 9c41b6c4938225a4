// The hammer and the bomb on a headless board: when a press does something, which balls the
// skills take, what they spend, and the balls that changed while a skill was on its way.

#include <algorithm>
#include <climits>
#include <set>

#include "BoardFixture.h"
#include "audio/SFXPath.h"
#include "engine/core/Clock.h"
#include "config/G.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/FxBomb.h"
#include "gameplay/FxHammer.h"
#include "gameplay/PopupRewardProps.h"
#include "gameplay/UISkillButton.h"
#include "ui/UIButton.h"

namespace {

using Game::SkillType;

// Drives the controller directly and judges a press by what it leaves behind: the user record, the
// toasts collected here, and the sounds and menu calls recorded by the board fixture and its view.
// Time moves only when a test runs frames, so the state right after a press can be checked before
// a skill lands.
class SkillsTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The observer is shared by the whole process and captures this fixture, so TearDown has
        // to clear it before the fixture goes away.
        Game::UIMan::ToastObserver = [this](const std::string& msg) { toasts.push_back(msg); };
    }
    void TearDown() override {
        Game::UIMan::ToastObserver = nullptr;
        // A test may have pinned the clock. Going back to system time here covers a test that
        // stopped early on a failed assertion too, so no later test inherits the simulated date.
        Engine::Clock::UseSystem();
        BoardFixture::TearDown();
    }
    // A reference to the live record, so tests set a stock directly, even to values the add and
    // subtract calls would not give, and read back what a press spent.
    Game::UserData& Record() { return Game::UserMan::Instance().UserData(); }
    // Resting balls side by side on the floor, apart enough not to touch.
    std::vector<Game::GameBallBase*> Row(std::vector<int> values) {
        // Places start at -420 and step by 210, so five balls stand at -420, -210, 0, 210 and 420.
        // The result keeps the order of the values, which lets a test name a ball by its index.
        std::vector<Game::GameBallBase*> out;
        float x = -420;
        for (int v : values) {
            out.push_back(Spawn(v, x, RestY(v)));
            x += 210;
        }
        // Half a second lets the bodies settle, so tests start from balls at rest.
        runtime.RunFor(0.5);
        return out;
    }
    // Compares pointers and never reads through the one given, so it can be asked about a ball
    // that has left the board. An object taken from the pool again counts as on the board.
    bool OnBoard(const Game::GameBallBase* ball) const {
        const auto balls = controller->Balls();
        return std::find(balls.begin(), balls.end(), ball) != balls.end();
    }
    // Counts every play of the key recorded so far, so an expected 1 also proves that the sound
    // did not repeat.
    int Played(const std::string& key) const {
        return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](const auto& s) { return s.key == key; }));
    }
    std::vector<std::string> toasts;
};

// The waiting ball does not count as something to remove. Both skills are in stock, so the refusal
// can only come from the board, and it must leave the stock alone.
TEST_F(SkillsTest, WithTheWaitingBallAloneAPressSaysThereIsNothingToRemove) {
    StartBoard();
    Record().hammerNum = 2;
    Record().bombNum = 2;
    for (SkillType type : {SkillType::Hammer, SkillType::Bomb}) controller->ReleaseSkill(type);
    // One toast for each press, both with the same text.
    EXPECT_EQ(toasts, (std::vector<std::string>{"场内没有可消除的球球", "场内没有可消除的球球"}));
    EXPECT_EQ(controller->CurSkillType(), SkillType::None);
    EXPECT_EQ(Record().hammerNum, 2);
    EXPECT_EQ(Record().bombNum, 2);
    controller->ReleaseSkill(SkillType::None);
    EXPECT_EQ(toasts.size(), 2u) << "no skill, no answer";
}

// Follows one bomb from press to landing. The stock drops at the throw, while the ball leaves the
// board only when the bomb arrives, so the two are checked on either side of the time step.
TEST_F(SkillsTest, TwoBallsOneWaitingTheBombRemovesTheRestingOneAndSpendsOne) {
    StartBoard();
    Game::GameBallBase* waiting = controller->CurBall();
    Game::GameBallBase* resting = Row({8})[0];
    Record().bombNum = 1;
    // The bomb starts 300 to the side and 100 below its target, about 316 units away, which gives
    // it a flight to observe.
    view->bombPos = resting->Position() + Engine::Vec3{300, -100, 0};
    controller->ReleaseSkill(SkillType::Bomb);
    EXPECT_EQ(controller->CurSkillType(), SkillType::Bomb) << "until the bomb lands";
    EXPECT_EQ(Record().bombNum, 0) << "spent on the throw";
    EXPECT_EQ(Played(Game::SFXPath::Bomb), 1);
    ASSERT_NE(controller->Bomb(0), nullptr);
    EXPECT_EQ(controller->Bomb(1), nullptr) << "one ball, one bomb";
    // Still there straight after the press: being picked as a target does not take a ball off the
    // board.
    EXPECT_TRUE(OnBoard(resting));
    runtime.RunFor(1.0);
    EXPECT_FALSE(OnBoard(resting));
    EXPECT_TRUE(OnBoard(waiting));
    // The waiting ball must stay the current one as well as stay on the board, or the next release
    // would have nothing to drop.
    EXPECT_EQ(controller->CurBall(), waiting);
    EXPECT_EQ(controller->CurSkillType(), SkillType::None);
    EXPECT_EQ(Record().bombNum, 0);
}

TEST_F(SkillsTest, FiveBallsTheBombRemovesExactlyThreeDistinctOnesNeverTheWaitingOne) {
    // Whatever the clock reseeds the generator with, three distinct resting balls go.
    for (int minute = 0; minute < 4; ++minute) {
        SCOPED_TRACE(minute);
        // Each pass pins a different minute, so the picks are tried under four different times
        // while the test stays repeatable.
        Engine::Clock::Simulate(Engine::Clock::ToUtcMilliseconds(2026, 12, 23, 10, minute, 7));
        // The board is started once and reused by the later passes, so each pass has to leave it
        // without resting balls.
        if (minute == 0) StartBoard();
        Game::GameBallBase* waiting = controller->CurBall();
        ASSERT_NE(waiting, nullptr);
        const auto row = Row({2, 4, 8, 16});
        Record().bombNum = 1;
        // A draw of its own, made only to check for repeats. Nothing below expects the press to
        // take these same three balls.
        const auto targets = controller->GetRandomBalls(3);
        // The set folds equal pointers together, so a size of 3 means that no ball was drawn
        // twice.
        EXPECT_EQ(std::set<Game::GameBallBase*>(targets.begin(), targets.end()).size(), 3u);
        controller->ReleaseSkill(SkillType::Bomb);
        runtime.RunFor(1.5);
        int left = 0;
        for (auto* ball : row) left += OnBoard(ball) ? 1 : 0;
        // Four resting balls less three bombed leaves one.
        EXPECT_EQ(left, 1);
        EXPECT_TRUE(OnBoard(waiting));
        EXPECT_EQ(Record().bombNum, 0);
        EXPECT_EQ(controller->CurSkillType(), SkillType::None);
        // The survivor goes back to the pool, so the next pass again has exactly four resting
        // balls and the new row does not land on an old one.
        for (auto* ball : row)
            if (OnBoard(ball)) controller->SaveBallToPool(ball);
    }
}

// The value 16 stands at indexes 0, 2 and 4. The tie goes to the last, so the hammer must hover at
// the x of index 4.
TEST_F(SkillsTest, TheHammerHoversOverTheLastOfTheBallsSharingTheHighestValue) {
    StartBoard();
    const auto row = Row({16, 4, 16, 8, 16});
    Record().hammerNum = 1;
    EXPECT_EQ(controller->GetHighestBall(), row[4]);
    controller->ReleaseSkill(SkillType::Hammer);
    EXPECT_EQ(controller->CurSkillType(), SkillType::Hammer);
    EXPECT_EQ(Played(Game::SFXPath::HammerBg), 1);
    // The menus are hidden once and not shown again while the hammer waits for its strike.
    EXPECT_EQ(view->menus, (std::vector<std::string>{"hide"}));
    ASSERT_NE(controller->Hammer(), nullptr);
    EXPECT_TRUE(controller->Hammer()->Active());
    EXPECT_NEAR(controller->Hammer()->Position().x, row[4]->Position().x, 1e-3);
    EXPECT_EQ(Record().hammerNum, 1) << "not spent until it strikes";
    // The hammer's stock is still 1 here, so its second press is refused because a skill is
    // already up and not for want of stock.
    controller->ReleaseSkill(SkillType::Bomb);
    controller->ReleaseSkill(SkillType::Hammer);
    EXPECT_EQ(Played(Game::SFXPath::HammerBg), 1) << "no second skill while one is up";
}

// The hammer is spent when it strikes, so a loss that comes first must clear the skill, hide the
// hammer and bring the menus back without touching the stock.
TEST_F(SkillsTest, ALossWhileTheHammerIsUpPutsItAwayUnusedAndTheReleaseStrikesNothing) {
    StartBoard();
    const auto row = Row({16, 4, 8});
    Record().hammerNum = 1;
    controller->ReleaseSkill(SkillType::Hammer);
    ASSERT_TRUE(controller->Hammer()->Active());
    controller->OnGameLose();
    EXPECT_EQ(controller->CurSkillType(), SkillType::None);
    EXPECT_FALSE(controller->Hammer()->Active());
    EXPECT_EQ(view->menus, (std::vector<std::string>{"hide", "show"}));
    // With the hammer up a release would be the strike. After the loss it must not be, and the
    // second that follows gives a late strike time to show itself.
    controller->OnRelease({0, 0});
    runtime.RunFor(1.0);
    EXPECT_EQ(Record().hammerNum, 1) << "the hammer was never used";
    EXPECT_EQ(Played(Game::SFXPath::Hammer), 0);
}

TEST_F(SkillsTest, WithNoneInStockAndTheBusinessOffAPressDoesNothingVisible) {
    StartBoard();
    // Resting balls are on the board, so the presses get past the check for something to remove,
    // and the empty stock is what stops them.
    Row({4, 8});
    Record().hammerNum = 0;
    // A negative stock has to be treated like zero. It is also left as it was: the press neither
    // repairs it nor counts it down further.
    Record().bombNum = -3;  // a damaged record
    ASSERT_FALSE(Game::UserMan::Instance().IsOpenBusiness());
    // Taken before the presses, so popups that were already open do not disturb the comparison.
    const size_t popups = Game::UIMan::Instance().PopupCount();
    controller->ReleaseSkill(SkillType::Hammer);
    controller->ReleaseSkill(SkillType::Bomb);
    runtime.RunFor(1.0);
    EXPECT_EQ(controller->CurSkillType(), SkillType::None);
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(view->menus.empty());
    // Null, not merely inactive: no hammer was even created for the refused press.
    EXPECT_EQ(controller->Hammer(), nullptr);
    EXPECT_EQ(controller->Bomb(0), nullptr);
    EXPECT_EQ(Game::UIMan::Instance().PopupCount(), popups);
    EXPECT_EQ(Record().hammerNum, 0);
    EXPECT_EQ(Record().bombNum, -3);
}

TEST_F(SkillsTest, APressDuringAMergeDoesNothing) {
    StartBoard();
    Record().bombNum = 1;
    // Two balls of equal value with centres 75 apart, 60 across and 45 up, so that they soon meet
    // and merge.
    Spawn(4, 0, RestY(4));
    Spawn(4, 60, RestY(4) + 45);
    // Steps frame by frame, for half a second at most, and stops on the first frame with a merge
    // under way. One long run could pass over the merge completely.
    for (int i = 0; i < 30 && !controller->IsOnMerging(); ++i) runtime.Frame(1.0 / 60);
    ASSERT_TRUE(controller->IsOnMerging());
    controller->ReleaseSkill(SkillType::Bomb);
    EXPECT_EQ(controller->CurSkillType(), SkillType::None);
    EXPECT_EQ(Record().bombNum, 1);
}

// A bomb remembers targets that can change before it lands. One target merges away, the other is
// pooled and comes back as a new ball, and neither case may cost the board a ball or put one into
// the pool twice.
TEST_F(SkillsTest, ABombWhoseBallMergedAwayOrWasMadeAgainRemovesNothingElse) {
    StartBoard();
    const auto row = Row({8, 16});
    Record().bombNum = 1;
    // The bombs start 900 above the first ball, and no time runs before the changes below, so both
    // are made in flight.
    view->bombPos = row[0]->Position() + Engine::Vec3{0, 900, 0};
    controller->ReleaseSkill(SkillType::Bomb);
    ASSERT_EQ(controller->CurSkillType(), SkillType::Bomb);
    // In flight: the first target goes into another ball, the second is pooled and its object
    // comes back as a new ball.
    row[0]->MergeToPos(row[0]->Position());
    controller->SaveBallToPool(row[1]);
    Game::GameBallBase* again = controller->FetchBall(controller->GetBallConfigByValue(32)->id);
    // The new ball has the same address as the old target, so comparing pointers alone could not
    // tell them apart. Without this the test would not reach the case it is about.
    ASSERT_EQ(again, row[1]) << "the pool hands the same object back";
    again->SetActive(true);
    again->SetLocalPosition({300, RestY(32)});
    again->SetPhysicsEnabled(true);
    runtime.RunFor(1.5);
    EXPECT_TRUE(OnBoard(again)) << "the new ball is not the one aimed at";
    EXPECT_FALSE(OnBoard(row[0]));
    EXPECT_EQ(Record().bombNum, 0) << "the throw was spent";
    EXPECT_EQ(controller->CurSkillType(), SkillType::None);
    // Nothing went into the pool twice.
    std::vector<Game::GameBallBase*> pooled;
    // The pool's size is read once, before the loop, so taking balls out does not cut the loop
    // short.
    for (int i = static_cast<int>(controller->PoolCount()); i > 0; --i)
        if (auto* b = controller->GetBallFromPool(1)) pooled.push_back(b);
    // A ball stored twice would come out twice, and the set would then be smaller than the list.
    EXPECT_EQ(std::set<Game::GameBallBase*>(pooled.begin(), pooled.end()).size(), pooled.size());
}

TEST_F(SkillsTest, WhileBombsFlyDraggingLeavesTheWaitingBallButTheReleaseDropsIt) {
    StartBoard();
    Row({8, 16});
    Record().bombNum = 1;
    // No time runs between the press, the drag and the release, so the bomb is in flight for all
    // of them.
    view->bombPos = controller->CurBall()->Position() + Engine::Vec3{0, 1400, 0};
    Game::GameBallBase* waiting = controller->CurBall();
    const float x = waiting->LocalPosition().x;
    controller->ReleaseSkill(SkillType::Bomb);
    ASSERT_EQ(controller->CurSkillType(), SkillType::Bomb);
    controller->OnDrag({x + 300, 0});
    EXPECT_FLOAT_EQ(waiting->LocalPosition().x, x) << "the ball stays while the bombs fly";
    // The release point is also 300 to the side, so an unchanged x proves that the ball drops from
    // where it stood and not from under the finger.
    controller->OnRelease({x + 300, 0});
    EXPECT_TRUE(waiting->PhysicsEnabled()) << "the release drops it where it stands";
    EXPECT_FLOAT_EQ(waiting->LocalPosition().x, x);
    EXPECT_NE(controller->CurBall(), waiting);
}

// Counts stop at the ends of int. INT_MAX plus 1 stays INT_MAX, and INT_MIN + 1 less 5 stops at
// INT_MIN.
TEST_F(SkillsTest, ACountNeverWrapsAroundAndTheButtonShowsWhatIsStored) {
    Game::UserMan& user = Game::UserMan::Instance();
    Record().hammerNum = INT_MAX;
    user.AddHammmerNum(1);
    EXPECT_EQ(Record().hammerNum, INT_MAX);
    user.AddHammmerNum(INT_MAX);
    EXPECT_EQ(Record().hammerNum, INT_MAX);
    Record().bombNum = INT_MIN + 1;
    user.SubBombNum(5);
    EXPECT_EQ(Record().bombNum, INT_MIN);
    // A sum that fits is exact even between the extremes: INT_MIN + INT_MAX is -1.
    user.AddBombNum(INT_MAX);
    EXPECT_EQ(Record().bombNum, -1);
}

// The main window's skill buttons, on the shipped window template.
class SkillButtonTest : public SkillsTest {
protected:
    // Each call clones a whole window, so two buttons come from two separate copies. It uses
    // EXPECT because ASSERT cannot be used in a function that returns a value; a missing window
    // gives null, which the caller has to check.
    Game::UISkillButton* Button(const char* name) {
        Engine::Node* window = GKIT::ResMan::Clone(Game::G::Address::WindowGameMain, Game::UIMan::GetRootNode(Game::UILayer::Content));
        EXPECT_NE(window, nullptr);
        return window ? GKIT::UI::UIElementBase::Create<Game::UISkillButton>(window->Find(name)) : nullptr;
    }
    // Folds the label and the two icons into one string, such as "x2 badge" or "x0 tv", so one
    // comparison also catches both icons or neither being on. The label sits under the badge and
    // is read even while the badge is hidden.
    static std::string Shown(Game::UISkillButton* button) {
        Engine::Node* n = button->GetNode();
        const bool badge = n->Find("num_bg")->ActiveSelf(), tv = n->Find("icon_tv")->ActiveSelf();
        return n->Find("num_bg/txt_skill_num")->GetComponent<Engine::Text>()->GetText() + (badge ? " badge" : "") +
               (tv ? " tv" : "");
    }
};

TEST_F(SkillButtonTest, TheCountShowsOnItsBadgeAndTheVideoIconFromZeroDown) {
    // Set before the buttons are made, so the first drawing is checked without any event.
    Record().hammerNum = 2;
    Record().bombNum = 0;
    Game::UISkillButton* hammer = Button("hammer");
    Game::UISkillButton* bomb = Button("bomb");
    ASSERT_TRUE(hammer && bomb);
    EXPECT_EQ(hammer->Type(), SkillType::Hammer);
    EXPECT_EQ(bomb->Type(), SkillType::Bomb);
    EXPECT_EQ(Shown(hammer), "x2 badge");
    EXPECT_EQ(Shown(bomb), "x0 tv");
    Game::UserMan::Instance().AddBombNum(3);
    EXPECT_EQ(Shown(bomb), "x3 badge") << "redrawn on the \"Bomb\" event";
    EXPECT_EQ(Shown(hammer), "x2 badge");
    Record().hammerNum = -4;
    // Writing the record directly does not tell the button. Subtracting zero keeps the -4 and
    // brings the redraw.
    Game::UserMan::Instance().SubHammmerNum(0);
    EXPECT_EQ(Shown(hammer), "x-4 tv");
    Record().hammerNum = INT_MAX;
    // The stock stays at INT_MAX, and the label has to show all ten digits.
    Game::UserMan::Instance().AddHammmerNum(1);
    EXPECT_EQ(Shown(hammer), "x2147483647 badge");
    std::vector<SkillType> clicks;
    hammer->UseSkillEvent = [&](SkillType t) { clicks.push_back(t); };
    bomb->UseSkillEvent = [&](SkillType t) { clicks.push_back(t); };
    // The bomb is clicked first, so the recorded order shows that each button reports its own
    // type.
    bomb->GetNode()->Find("btn_skill")->GetComponent<Game::UIButton>()->OnPointerClick({});
    hammer->GetNode()->Find("btn_skill")->GetComponent<Game::UIButton>()->OnPointerClick({});
    EXPECT_EQ(clicks, (std::vector<SkillType>{SkillType::Bomb, SkillType::Hammer}));
}

// The props reward popup on its shipped template.
struct RewardCase {
    Game::RewardType type;
    // The amount given to the popup. The label depends on the type too: 0.3 as Money reads
    // "+0.3元", while 1.5 as Cash reads "1.5" with no sign or unit.
    float num;
    const char* icon;
    const char* text;  // null: the label keeps its text
};

class PopupRewardPropsTest : public SkillsTest, public ::testing::WithParamInterface<RewardCase> {};

// Opens the real popup for one case of the table and compares its icon and its label.
TEST_P(PopupRewardPropsTest, ShowsItsIconAndAmount) {
    const RewardCase& c = GetParam();
    auto* popup = Game::UIMan::Instance().OpenPopupReward<Game::PopupRewardProps>(c.type, c.num);
    ASSERT_NE(popup, nullptr);
    Engine::Node* root = popup->GetNode();
    auto* icon = root->Find("root/icon_node/icon")->GetComponent<Engine::Image>();
    ASSERT_TRUE(icon->GetSprite());
    EXPECT_EQ(icon->GetSprite()->name, c.icon);
    EXPECT_FLOAT_EQ(root->Find("root/icon_node/icon")->Size().x, icon->GetSprite()->rect.size.x) << "at its native size";
    const std::string shown = root->Find("root/txt_num")->GetComponent<Engine::Text>()->GetText();
    // "+1" is the text in the template, so a case without a text of its own must still show it.
    // The cash-out case passes 8, which would be seen if it were written.
    EXPECT_EQ(shown, c.text ? c.text : "+1");
}

INSTANTIATE_TEST_SUITE_P(EveryRewardType, PopupRewardPropsTest,
                         ::testing::Values(RewardCase{Game::RewardType::Hammer, 1, "hammer", "+1"},
                                           RewardCase{Game::RewardType::Bomb, 1, "bomb", "+1"},
                                           RewardCase{Game::RewardType::Money, 0.3f, "money", "+0.3元"},
                                           RewardCase{Game::RewardType::Cash, 1.5f, "money", "1.5"},
                                           RewardCase{Game::RewardType::CashOut, 8, "money", nullptr}));

// Both buttons close the popup and grant the bomb. Each is tried as the first one pressed, with
// the other pressed right after it.
TEST_F(SkillsTest, ThePropsRewardOfABombGrantsExactlyOneWhicheverButtonIsPressed) {
    for (const char* first : {"root/btn_reward", "root/btn_close"}) {
        SCOPED_TRACE(first);
        Record().bombNum = 0;
        // The amount is 5 while the grant is one bomb, so the two cannot be mixed up.
        auto* popup = Game::UIMan::Instance().OpenPopupReward<Game::PopupRewardProps>(Game::RewardType::Bomb, 5.0f);
        ASSERT_NE(popup, nullptr);
        runtime.RunFor(0.5);  // opened
        Engine::Node* root = popup->GetNode();
        root->Find(first)->GetComponent<Game::UIButton>()->OnPointerClick({});
        EXPECT_EQ(Record().bombNum, 1) << "one bomb, whatever the amount shown";
        // The other button while it closes grants nothing more.
        const char* other = std::string(first) == "root/btn_close" ? "root/btn_reward" : "root/btn_close";
        // No time has run since the first press, so the popup still exists and this click really
        // reaches it.
        root->Find(other)->GetComponent<Game::UIButton>()->OnPointerClick({});
        EXPECT_EQ(Record().bombNum, 1);
        runtime.RunFor(1.0);
        EXPECT_EQ(Game::UIMan::Instance().FindPopup<Game::PopupRewardProps>(), nullptr) << "closed";
    }
}

TEST_F(SkillsTest, AMoneyRewardPlaysTheRedPacketFlyAndACashOutGrantsNothing) {
    auto* money = Game::UIMan::Instance().OpenPopupReward<Game::PopupRewardProps>(Game::RewardType::Money, 0.3f);
    ASSERT_NE(money, nullptr);
    money->GetNode()->Find("root/btn_reward")->GetComponent<Game::UIButton>()->OnPointerClick({});
    EXPECT_EQ(view->redbagFlies, 1);
    auto* cashOut = Game::UIMan::Instance().OpenPopupReward<Game::PopupRewardProps>(Game::RewardType::CashOut, 1);
    ASSERT_NE(cashOut, nullptr);
    cashOut->GetNode()->Find("root/btn_reward")->GetComponent<Game::UIButton>()->OnPointerClick({});
    // Still 1 from the money reward: the cash-out adds no flight of its own.
    EXPECT_EQ(view->redbagFlies, 1);
    EXPECT_EQ(Record().hammerNum, 0);
    EXPECT_EQ(Record().bombNum, 0);
}

}  // namespace
