// The level result windows: the success window's flight into the target bubble and its callback,
// the failure window's labels and its two buttons that both run the callback.

#include <optional>

#include "UIFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/UserMan.h"
#include "sdk/SdkHooks.h"
#include "ui/UIButton.h"
#include "ui/UITextLabel.h"
#include "ui/WindowFailure.h"
#include "ui/WindowSuccess.h"

using namespace Game;

namespace {

class ResultWindows : public UIFixture {
protected:
    void TearDown() override {
        // Both hooks live outside the fixture, one as a static member and one in a singleton, so a
        // lambda set by one test would still answer in the next.
        WindowFailure::GameScore = nullptr;
        SdkHooks::Instance().totalGoalNum = nullptr;
        UIFixture::TearDown();
    }

    // The window sizes its target ball by the diameter, so a radius of 60 here has to come out as
    // 120 by 120.
    static BallConfig Ball(float radius) {
        BallConfig c;
        c.id = 3;
        c.value = 8;
        c.radius = radius;
        return c;
    }
};

TEST_F(ResultWindows, SuccessSizesTheBallFliesIntoTheBubbleThenCallsBackAndCloses) {
    auto* w = ui->OpenPopup<WindowSuccess>(G::Address::WindowSuccess);
    ASSERT_NE(w, nullptr);
    // The window destroys itself during the run. This reference then turns false, while the raw
    // pointer w must not be used any more.
    Engine::Ref<WindowSuccess> alive(w);
    ASSERT_NE(w->EffectRoot(), nullptr);
    EXPECT_FALSE(w->EffectRoot()->ActiveSelf()) << "the effect waits hidden";

    int calls = 0;
    const Engine::Vec3 bubble{120, 700, 0};
    w->PlaySuccess(bubble, Ball(60), {-200, -300, 0}, [&] { ++calls; });
    EXPECT_EQ(w->TargetSize(), (Engine::Vec2{120, 120}));
    EXPECT_EQ(w->ImageTargetBall()->GetNode()->Size(), (Engine::Vec2{120, 120}));

    // 0.7 s and then 0.9 s in total bracket the 0.8 s delay, so both a start that is too early and
    // one that is too late fail.
    runtime.RunFor(0.7);
    EXPECT_FALSE(w->EffectRoot()->ActiveSelf()) << "the effect starts after 0.8 s";
    runtime.RunFor(0.2);
    EXPECT_TRUE(w->EffectRoot()->ActiveSelf());
    EXPECT_EQ(calls, 0);

    // The shipped effect says "Over"; then 0.6 s of flight and 0.7 s more before the callback.
    runtime.RunFor(3.0);
    // The run ends 3.9 s after PlaySuccess. With 1.3 s from "Over" to the callback, the event has
    // to arrive by about 2.6 s, which is 1.8 s after the effect starts.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(alive) << "the popup closed itself";
}

TEST_F(ResultWindows, SuccessBubbleCopyStaysOnTheMainWindowsBubbleWhileTheWindowOpensPlaysAndCloses) {
    auto* w = ui->OpenPopup<WindowSuccess>(G::Address::WindowSuccess);
    ASSERT_NE(w, nullptr);
    Engine::Ref<WindowSuccess> alive(w);
    Engine::Node* copy = w->FindUI<Engine::Node>("top_bubble");
    ASSERT_NE(copy, nullptr);
    // The main window's bubble: 176 units across, in the upper left.
    EXPECT_EQ(copy->Size(), (Engine::Vec2{176, 176}));
    const Engine::Vec3 bubble = ui->GetNode()->WorldPosition() + Engine::Vec3{-420, 800, 0};
    bool called = false;
    w->PlaySuccess(bubble, Ball(60), ui->GetNode()->WorldPosition(), [&] { called = true; });
    // Taken once as the baseline. An opening or closing animation that scaled the window would
    // differ from it in some later frame and carry the copy off the bubble.
    const Engine::Vec3 popupScale = w->GetNode()->LocalScale();
    int frames = 0;
    // The frame limit ends the loop even if the window never closes; the check of alive after it
    // then reports the failure.
    for (; alive && frames < 600; ++frames) {
        runtime.RunFrames(1);
        // The window may be destroyed inside the frame just run, and copy goes with it, so neither
        // may be read before this check.
        if (!alive) break;
        // Nothing between the window and the copy moves or scales it: it sits on the bubble.
        ASSERT_LT((copy->WorldPosition() - bubble).Length(), 0.5f) << "frame " << frames << (called ? ", closing" : "");
        ASSERT_EQ(copy->Parent()->LocalScale(), popupScale) << "frame " << frames;
        ASSERT_EQ(w->GetNode()->LocalScale(), popupScale) << "frame " << frames;
    }
    EXPECT_TRUE(called);
    EXPECT_FALSE(alive) << "closed within " << frames << " frames";
}

TEST_F(ResultWindows, SuccessBubbleCopyTakesTheMainWindowsBubbleScale) {
    // A screen shape's layout may draw the main window's bubble smaller (the pad's does).
    for (const float shown : {1.0f, 0.85f}) {
        auto* w = ui->OpenPopup<WindowSuccess>(G::Address::WindowSuccess);
        ASSERT_NE(w, nullptr);
        Engine::Node* copy = w->FindUI<Engine::Node>("top_bubble");
        ASSERT_NE(copy, nullptr);
        // The wanted world scale is built from the parent's own, so the copy needs a local scale
        // of exactly the shown factor, 1 or 0.85, whatever the canvas scale is.
        const Engine::Vec2 world = copy->Parent()->WorldScale() * shown;
        w->MatchTopBubbleScale(world);
        EXPECT_NEAR(copy->WorldScale().x, world.x, 1e-4) << shown;
        EXPECT_NEAR(copy->WorldScale().y, world.y, 1e-4) << shown;
        // Closes without waiting for an animation; the frame after it lets the node go before the
        // next pass opens another window.
        w->CloseDirectly(false);
        runtime.RunFrames(1);
    }
}

TEST_F(ResultWindows, SuccessLeadsOnOnlyFromTheOverEvent) {
    auto* w = ui->OpenPopup<WindowSuccess>(G::Address::WindowSuccess);
    ASSERT_NE(w, nullptr);
    Engine::Ref<WindowSuccess> alive(w);
    int calls = 0;
    const Engine::Vec3 bubble{120, 700, 0};
    w->PlaySuccess(bubble, Ball(60), {}, [&] { ++calls; });
    // Keep the shipped effect from reaching its own event.
    w->EffectRoot()->GetComponent<Engine::Animator>()->SetEnabled(false);
    // Past the 0.8 s start, so the events sent by hand below arrive when the effect is already
    // showing.
    runtime.RunFor(1.0);

    w->OnEffectEvent("open_end");
    runtime.RunFor(3.0);
    EXPECT_EQ(calls, 0) << "another frame event does nothing";
    EXPECT_TRUE(alive);

    w->OnEffectEvent(WindowSuccess::kEffectOverEvent);
    // 0.65 s falls between the end of the 0.6 s flight and the callback at 1.3 s, so the ball has
    // landed but nothing has been called yet.
    runtime.RunFor(0.65);
    EXPECT_EQ(w->TargetBall()->Size(), (Engine::Vec2{164, 164})) << "resized when it reaches the bubble";
    EXPECT_LT((w->TargetBall()->WorldPosition() - bubble).Length(), 1.0f);
    EXPECT_EQ(calls, 0);
    // Sent 0.65 s after the first event. A second flight would call back at about 1.95 s, which is
    // why the test runs on to 2.65 s and checks the count again.
    w->OnEffectEvent(WindowSuccess::kEffectOverEvent);  // a repeat does not start a second flight
    runtime.RunFor(1.0);
    EXPECT_EQ(calls, 1);
    runtime.RunFor(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(alive);
}

TEST_F(ResultWindows, FailureShowsTheScoresAndTheCountOf2048) {
    WindowFailure::GameScore = [] { return 350; };
    SdkHooks::Instance().totalGoalNum = [] { return std::optional<int>(3); };
    // Higher than the 350 of this round, so the two score labels cannot pass by showing each
    // other's number.
    UserMan::Instance().UserData().score = 1200;
    auto* w = ui->OpenPopup<WindowFailure>(G::Address::WindowFailure);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->TxtScore(), nullptr);
    // The score counts up from zero. At 0.25 s it must be strictly between 0 and 350, and by 0.65
    // s it must have arrived.
    runtime.RunFor(0.25);
    const int64_t midway = w->TxtScore()->CurrentNum();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 350);
    runtime.RunFor(0.4);
    EXPECT_EQ(w->TxtScore()->GetText(), "350");
    EXPECT_EQ(w->TxtMaxScore()->GetText(), "1200");
    EXPECT_EQ(w->TxtCumulative()->GetText(), "x 3");
}

TEST_F(ResultWindows, BothFailureButtonsRunTheCallbackOnceAndClose) {
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "btn_again" : "btn_close");
        auto* w = ui->OpenPopup<WindowFailure>(G::Address::WindowFailure);
        ASSERT_NE(w, nullptr);
        Engine::Ref<WindowFailure> alive(w);
        int calls = 0;
        w->CallBack = [&] { ++calls; };
        runtime.RunFor(0.5);  // opened
        UIButton* button = again ? w->BtnAgain() : w->BtnClose();
        ASSERT_NE(button, nullptr);
        // No frame runs between the two clicks, so the second one meets a window that has been
        // told to close but still exists. It must not run the callback again.
        button->OnPointerClick({});
        button->OnPointerClick({});
        EXPECT_EQ(calls, 1);
        runtime.RunFor(1.0);
        EXPECT_FALSE(alive) << "closed after the callback";
        // Counted again after closing, because the close itself must not run the callback a second
        // time.
        EXPECT_EQ(calls, 1);
    }
}

}  // namespace
