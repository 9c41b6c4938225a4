/*
 * Tests the signal and question helpers the board reports through, then a board that has nobody to
 * report to. A signal hands its value to subscribers in the order they joined, while a question
 * gives back an answer or nothing. The board test replaces the fixture's window and controller
 * with a pair made without a view.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BoardFixture.h"
#include "engine/core/Log.h"
#include "gameplay/BoardEvents.h"

using Game::BoardSignal;

TEST(BoardSignal, HandlersRunInOrderAndMayUnsubscribeWhileItSends) {
    BoardSignal<int> signal;
    std::vector<int> calls;
    int second = 0;
    signal.Subscribe([&](int v) { calls.push_back(v); });
    second = signal.Subscribe([&](int v) {
        calls.push_back(10 * v);
        // The id is captured by reference because it is known only after Subscribe returns.
        // Removing the running handler must not make the same Send skip the one after it.
        signal.Unsubscribe(second);
    });
    signal.Subscribe([&](int v) { calls.push_back(100 * v); });
    signal.Send(1);
    signal.Send(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 10, 100, 2, 200}));
    Game::BoardQuestion<int> question;
    EXPECT_FALSE(question.Ask().has_value());
    question.Answer([] { return 7; });
    EXPECT_EQ(question.Ask(), 7);
}

// A board made without a view says so once and still plays: the chain's score lands on its own.
TEST_F(BoardFixture, ABoardWithoutAViewSaysSoOnceAndStillScores) {
    window->Destroy();
    runtime.RunFrames(1);
    Engine::LogCapture log;
    window = MakeWindow(Game::UIMan::GetRootNode(Game::UILayer::Content));
    controller = Game::GameController::CreateOn(window, nullptr, nullptr);
    ASSERT_NE(controller, nullptr);
    StartBoard(5);
    const int before = controller->Score();
    Spawn(2, 0, RestY(2));
    // Two radii of 40 plus 20, so the ball starts 20 units clear and falls into a merge.
    Spawn(2, 0, RestY(2) + 2 * 40 + 20);
    runtime.RunFor(2.0);
    EXPECT_EQ(controller->Score(), before + controller->GetBallConfigByValue(2)->score);
    int warnings = 0;
    for (const auto& l : log.Lines()) warnings += l.text.find("no board view") != std::string::npos;
    EXPECT_EQ(warnings, 1) << "logged when the board is made, not on every call";
}
