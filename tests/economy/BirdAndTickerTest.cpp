// The floating bird and the withdrawal ticker on the shipped templates, run headless.

#include "ui/UIFixture.h"
#include "FloatingCooldownHost.h"

#include <algorithm>

#include "economy/FxBird.h"
#include "economy/UIBulletScreen.h"
#include "engine/core/Log.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/Log.h"
#include "sdk/VantaBusiSDK.h"
#include "sdk/VantaSDK.h"
#include "sdk/VantaBusiSDKStub.h"
#include "sdk/Vendor.h"

namespace {

using namespace Game;

// Puts the bird on a live UI with three process-wide settings taken over: the SDK log flag, the
// stub's float switch and the bird's request hook. SetUp saves the first two so that TearDown can
// give the next test what it found.
class BirdTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        VantaSDK::Init();  // the trace events reach the desktop host's log
        _sdkLog = Game::Log::Enabled;
        Game::Log::Enabled = true;
        _switch = VantaBusiSDKStub::FloatAdSwitch();
        VantaBusiSDKStub::FloatAdSwitch(true);
        // The lambda holds this fixture's address, so TearDown has to clear the hook before the
        // fixture object goes away.
        FxBird::FloatingRequest = [this] { ++requests; };
    }
    void TearDown() override {
        FxBird::FloatingRequest = nullptr;
        Game::Log::Enabled = _sdkLog;
        VantaBusiSDKStub::FloatAdSwitch(_switch);
        // Drops the host, or the null, that a test body put in. A host living on the body's stack
        // is already gone by now, so this comes before the base teardown.
        VantaBusiSDK::ClearWrapperForTesting();
        UIFixture::TearDown();
    }
    // Uses EXPECT because ASSERT needs a function returning void, so each caller asserts the
    // pointer again before using it.
    FxBird* MakeBird() {
        auto* bird = GKIT::ResMan::CreateUI<FxBird>(FxBird::kAddress, UIMan::GetRootNode(UILayer::Content));
        EXPECT_NE(bird, nullptr);
        return bird;
    }
    // Counts over the whole capture, so the numbers add up: 1 after the first flight begins, 2
    // after the second.
    static size_t Traces(const Engine::LogCapture& log) {
        return static_cast<size_t>(std::count_if(log.Lines().begin(), log.Lines().end(),
                                                 [](const auto& l) { return l.text.find("Trace Event: [red_float_show]") != std::string::npos; }));
    }

    int requests = 0;
    bool _switch = true, _sdkLog = false;
};

TEST_F(BirdTest, WaitsOutTheHostsCooldownThenFliesOnceAlongItsPathAndTracesEachFlight) {
    Engine::LogCapture log;
    FxBird* bird = MakeBird();
    ASSERT_NE(bird, nullptr);
    EXPECT_FALSE(bird->BirdActive()) << "hidden until the guides are over";
    ASSERT_EQ(bird->PathCount(), 5u);
    EXPECT_FLOAT_EQ(bird->MoveTime(), 3.0f) << "15 s over five points";
    // The second Show must not set off a flight of its own, which the single trace further down
    // confirms.
    bird->Show();
    bird->Show();
    const float cooldown = static_cast<float>(Vendor::Instance().FloatingCDTime());
    EXPECT_EQ(bird->State(), FxBird::STATE_COOLDOWN);
    runtime.RunFor(cooldown - 1);
    EXPECT_EQ(bird->State(), FxBird::STATE_COOLDOWN);
    EXPECT_FALSE(bird->BirdActive());
    // Now 0.6 s past the cooldown, which leaves room for the 0.5 s tick on which the state is
    // looked at.
    runtime.RunFor(1.6);
    EXPECT_EQ(bird->State(), FxBird::STATE_RUNNING);
    EXPECT_TRUE(bird->BirdActive());
    EXPECT_EQ(Traces(log), 1u) << "one trace at the start of the flight";
    runtime.RunFor(8);
    EXPECT_EQ(Traces(log), 1u) << "and none during it";
    // Together with the 8 s before, this is 15.5 s since the last look at the start of the flight,
    // just over its full length.
    runtime.RunFor(7.5);
    EXPECT_EQ(bird->State(), FxBird::STATE_COOLDOWN) << "a flight lasts 15 s";
    EXPECT_FALSE(bird->BirdActive());
    runtime.RunFor(cooldown + 1);
    EXPECT_EQ(Traces(log), 2u) << "the next flight traces again";
    // Flying by itself asks the host for nothing; the request belongs to the tap.
    EXPECT_EQ(requests, 0);
}

TEST_F(BirdTest, ATapSendsOneFloatingRequestAndHidesTheBirdAtOnce) {
    FxBird* bird = MakeBird();
    ASSERT_NE(bird, nullptr);
    bird->Show();
    // Five seconds past the cooldown falls well inside the 15 s flight, so the tap meets a bird in
    // the air.
    runtime.RunFor(Vendor::Instance().FloatingCDTime() + 5.0);
    ASSERT_EQ(bird->State(), FxBird::STATE_RUNNING);
    bird->OnClicked();
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(bird->BirdActive());
    EXPECT_EQ(bird->State(), FxBird::STATE_COOLDOWN);
    EXPECT_FLOAT_EQ(bird->PassedTime(), 0);
    // The bird stays hidden here only as long as the host's cooldown is longer than these 10 s.
    runtime.RunFor(10);
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(bird->BirdActive()) << "the cooldown starts over";
}

TEST_F(BirdTest, WithTheSwitchOffTheBirdStaysHiddenAndTheCooldownStartsOver) {
    VantaBusiSDKStub::FloatAdSwitch(false);
    FxBird* bird = MakeBird();
    ASSERT_NE(bird, nullptr);
    bird->Show();
    // Looks every 10 s for a minute, so a flight begun in spite of the switch would be seen.
    for (int i = 0; i < 6; ++i) {
        runtime.RunFor(10);
        EXPECT_FALSE(bird->BirdActive());
        EXPECT_EQ(bird->State(), FxBird::STATE_COOLDOWN);
    }
    VantaBusiSDKStub::FloatAdSwitch(true);
    // The cooldown may be at any point when the switch goes on, but what is left of it is at most
    // one full length, and the extra second covers the tick.
    runtime.RunFor(Vendor::Instance().FloatingCDTime() + 1.0);
    EXPECT_EQ(bird->State(), FxBird::STATE_RUNNING) << "on again, the next cooldown ends in a flight";
}

TEST_F(BirdTest, ACooldownOfZeroFliesOnTheNextTick) {
    FloatingCooldownHost host;
    host.cooldown = 0;
    VantaBusiSDK::SetWrapperForTesting(&host);
    // Makes sure the Vendor really reads the host just put in, or the rest would be timing the
    // stub's cooldown.
    ASSERT_EQ(Vendor::Instance().FloatingCDTime(), 0);
    FxBird* bird = MakeBird();
    ASSERT_NE(bird, nullptr);
    bird->Show();
    // Shorter than a 0.5 s tick, so this passes only if the first check comes right after Show and
    // not half a second later.
    runtime.RunFor(0.1);
    EXPECT_EQ(bird->State(), FxBird::STATE_RUNNING) << "the first tick finds the cooldown over";
    bird->OnClicked();
    EXPECT_EQ(bird->State(), FxBird::STATE_COOLDOWN);
    runtime.RunFor(0.55);
    EXPECT_EQ(bird->State(), FxBird::STATE_RUNNING) << "one 0.5 s tick after the tap";
    EXPECT_EQ(requests, 1);
}

TEST_F(BirdTest, WithoutTheFloatingRewardTheBirdNeverShows) {
    // Null is a setting of its own here: it leaves the Vendor with no floating reward, while
    // ClearWrapperForTesting undoes any setting.
    VantaBusiSDK::SetWrapperForTesting(nullptr);
    ASSERT_FALSE(Vendor::Instance().HasFloating());
    FxBird* bird = MakeBird();
    ASSERT_NE(bird, nullptr);
    bird->Show();
    EXPECT_FALSE(bird->StateRoutineRunning());
    runtime.RunFor(60);
    EXPECT_FALSE(bird->BirdActive());
    // An empty state means that the routine never entered even the cooldown, unlike a bird held
    // back by the switch.
    EXPECT_TRUE(bird->State().empty());
}

TEST_F(BirdTest, APathWithoutPointsNeverFliesAndDividesNothingByZero) {
    // Replaces the shipped template, so it must come before MakeBird. The binder still finds its
    // three nodes, but "path" has no children and therefore gives no points.
    AddTemplate("game_main", "fx_bird", nlohmann::json::parse(R"({
        "name": "fx_bird",
        "components": [{"type": "UIBinder", "properties": {"variables": [
            {"name": "btn_bird", "variableType": "SceneObject", "objectValue": {"node": "node/btn_bird"}},
            {"name": "path", "variableType": "SceneObject", "objectValue": {"node": "path"}},
            {"name": "node", "variableType": "SceneObject", "objectValue": {"node": "node"}}]}}],
        "children": [{"name": "path"}, {"name": "node", "children": [{"name": "btn_bird", "components": [{"type": "UIButton"}]}]}]
    })"));
    Engine::LogCapture log;
    FxBird* bird = MakeBird();
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->PathCount(), 0u);
    // Sharing 15 s among zero points would give infinity, so the time per point has to be set to 0
    // instead.
    EXPECT_EQ(bird->MoveTime(), 0.0f);
    bird->Show();
    runtime.RunFor(Vendor::Instance().FloatingCDTime() * 3.0);
    EXPECT_FALSE(bird->BirdActive());
    EXPECT_EQ(bird->State(), FxBird::STATE_COOLDOWN);
    EXPECT_TRUE(log.Contains("the path has no points"));
}

class TickerTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        // Resets state held by the class and not by a ticker, so that no test starts from what an
        // earlier one left.
        UIWechatHeaders::ResetForTests();
    }
    UIBulletScreen* MakeTicker() {
        auto* ticker = GKIT::ResMan::CreateUI<UIBulletScreen>(UIBulletScreen::kAddress, UIMan::GetRootNode(UILayer::Content));
        EXPECT_NE(ticker, nullptr);
        return ticker;
    }
};

TEST_F(TickerTest, AMessageEveryThreeSecondsOnAlternatingLanesWithRowsRecycled) {
    UIBulletScreen* ticker = MakeTicker();
    ASSERT_NE(ticker, nullptr);
    EXPECT_EQ(ticker->CacheCount(), 3u) << "three rows made at set-up";
    EXPECT_FALSE(ticker->Root()->ActiveSelf());
    ticker->Show();
    EXPECT_TRUE(ticker->Root()->ActiveSelf());
    runtime.RunFor(2.9);
    EXPECT_EQ(ticker->ItemCount(), 0u) << "the first message comes after 3 s";
    runtime.RunFor(0.2);
    ASSERT_EQ(ticker->ItemCount(), 1u);
    runtime.RunFor(3);
    ASSERT_EQ(ticker->ItemCount(), 2u);
    const auto& items = ticker->Items();
    EXPECT_NE(items[0]->GetNode()->LocalPosition().y, items[1]->GetNode()->LocalPosition().y) << "the lanes alternate";
    EXPECT_EQ(items[1]->Name(), "item_2");
    // Compares only the fixed start, since the player number and the amount after it differ from
    // row to row.
    const std::string text = items[0]->FindUI<Engine::Text>("txt_info")->GetText();
    EXPECT_TRUE(text.starts_with("恭喜<#2057A0>1***")) << text;
    // With a message every 3 s and 10 s to cross, at most four rows are on screen. Adding the
    // three made at set-up gives the bound of seven, while about 22 messages have been shown by
    // now.
    runtime.RunFor(60);
    EXPECT_LE(ticker->ItemCount(), 4u) << "a row crosses in 10 s";
    EXPECT_LE(ticker->ItemCount() + ticker->CacheCount(), 7u) << "rows are reused, not made anew";
}

// Messages fall at 3, 6, 9 and 12 s of the 12.5 s run, which makes four. A second routine started
// at 7 s would add one at 10 s and give five.
TEST_F(TickerTest, HidingAndShowingAgainStartsNoSecondRoutine) {
    UIBulletScreen* ticker = MakeTicker();
    ASSERT_NE(ticker, nullptr);
    ticker->Show();
    runtime.RunFor(4);
    ticker->Hide();
    EXPECT_FALSE(ticker->Root()->ActiveSelf());
    runtime.RunFor(3);
    ticker->Show();
    ticker->StartBulletScreen();
    runtime.RunFor(5.5);
    EXPECT_EQ(ticker->RoutineStarts(), 1);
    EXPECT_EQ(ticker->BulletIndex(), 4) << "one message every 3 s, hidden or not";
}

TEST(TickerText, AmountsAndNames) {
    // Holds the first and last roll of each band: 0 to 2, 3 to 5, 6 to 60 and 61 to 99.
    const std::pair<int, const char*> amounts[] = {{0, "2000"}, {2, "2000"}, {3, "1000"}, {5, "1000"},
                                                   {6, "300"},  {60, "300"}, {61, "0.3"}, {99, "0.3"}};
    for (const auto& [r, text] : amounts) EXPECT_EQ(UIBulletScreen::Amount(r), text) << r;
    EXPECT_EQ(UIBulletScreen::PlayerName(1001), "1***1001");
    EXPECT_EQ(UIBulletScreenItem::InfoText("1***1001", "0.3"), "恭喜<#2057A0>1***1001</color>提现<#FF0000>0.3元</color>");
}

TEST_F(TickerTest, ConsecutiveRowsShowConsecutiveAvatarsOfOneShuffle) {
    UIBulletScreen* ticker = MakeTicker();
    ASSERT_NE(ticker, nullptr);
    ticker->Show();
    std::vector<std::string> shown;
    // Calls ShowNext directly with the clock standing still, so the newest row is always the last
    // one. Sixteen rows go through the eight avatars twice.
    for (int i = 0; i < 16; ++i) {
        ticker->ShowNext();
        const UIBulletScreenItem* row = ticker->Items().back().Get();
        auto* image = row->FindUI<Engine::Node>("weichat_head")->GetComponent<Engine::Image>();
        ASSERT_NE(image->GetSprite(), nullptr);
        shown.push_back(image->GetSprite()->name);
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(shown[i], shown[i + 8]) << "the same order every eight rows";
    std::vector<std::string> first(shown.begin(), shown.begin() + 8);
    // std::unique finds only neighbouring duplicates, so the names are sorted first; it returns
    // the end when there are none.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(std::unique(first.begin(), first.end()), first.end()) << "eight distinct avatars";
}

}  // namespace
