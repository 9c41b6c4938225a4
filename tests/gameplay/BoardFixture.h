/*
 * Gives each test a fresh board and offers helpers to start a level, place or drop balls and read
 * back what happened. Setup resets the global state first, then makes the window, the fake view on
 * it and the controller on both, since each needs the one before. A test calls StartBoard before
 * the helpers that measure the floor or place balls, because those ask the loaded level. Teardown
 * takes out the global hooks again, as they point into the fixture.
 */
#pragma once

// A headless board: the shipped labels loaded, a main-window stand-in with the nodes the
// controller looks for, a controller on it playing level 1, and every sound and haptic recorded.

#include "TestPreload.h"
#include "TestDataDir.h"
#include "FakeBoardView.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/res/ResMan.h"
#include "framework/ui/ViewBase.h"
#include "gameplay/GameBallBase.h"
#include "config/GameConfig.h"
#include "gameplay/GameController.h"
#include "gameplay/GameLevelBase.h"
#include "player/UserMan.h"
#include "ui/UIMan.h"

class BoardFixture : public ::testing::Test {
protected:
    struct Played {
        std::string key;
        float pitch;
    };

    // A fatal failure in here makes GoogleTest skip the test body, so tests may use the controller
    // without checking it.
    void SetUp() override {
        _dir = _data.Open("board");
        Game::UserMan::Instance().Shutdown();
        // A fixed seed makes whatever is drawn from the global generator repeat from run to run.
        Engine::Random::Global().Seed(1234);
        Game::GameConfig::SetInstance(nullptr);

        Game::RegisterComponentTypes();
        ASSERT_TRUE(Testing::PreloadShippedLabels(runtime)) << "the labels did not load";
        Game::ViewBase::SoundPlayer = [this](const std::string& key, float, float pitch) {
            sounds.push_back({key, pitch});
        };
        Game::ViewBase::HapticPlayer = [this](int type) { haptics.push_back(type); };

        window = MakeWindow(Game::UIMan::GetRootNode(Game::UILayer::Content));
        view = std::make_unique<FakeBoardView>(window);
        controller = Game::GameController::CreateOn(window, view.get(), view.get());
        ASSERT_NE(controller, nullptr);
        // Each question raises the count, so the board is told 1, 2, 3 in turn and the field ends
        // as the number of times it asked.
        Game::GameController::Events().comboCount.Answer([this] { return ++comboReports; });
    }

    // The sound, haptic and combo lambdas hold this fixture's address, so they must go before the
    // object does; a later test would otherwise call into freed memory.
    void TearDown() override {
        Game::ViewBase::SoundPlayer = nullptr;
        Game::ViewBase::HapticPlayer = nullptr;
        Game::GameController::Events().Clear();
        Game::UserMan::Instance().SetPlayStateSource(nullptr);
        Game::UserMan::Instance().Shutdown();
        GKIT::ResMan::Instance().maps.clear();
        _data.Close();
    }

    // The nodes of the main window the board uses, sharing one frame: the level and the balls.
    static Engine::Node* MakeWindow(Engine::Node* parent) {
        using Engine::Node;
        Node* w = Node::Create("window_game_main", parent);
        w->SetAnchors({0, 0}, {1, 1});
        for (const char* name : {"level_node", "ball_node", "fx"}) {
            Node* n = Node::Create(name, w);
            n->SetAnchors({0, 0}, {1, 1});
        }
        Node::Create("ground_node", w);
        Node* pointerNode = Node::Create("pointer_node", w);
        Node* root = Node::Create("root", pointerNode);
        Node* pointer = Node::Create("pointer", root);
        for (const char* name : {"pointer_ball", "pointer_left", "pointer_right", "pointer_center"})
            Node::Create(name, pointer);
        Node* dots = Node::Create("dots", pointer);
        Node::Create("dot", dots)->SetLocalPosition({0, 40, 0});
        return w;
    }

    // The board part of a level start on an empty board, then play.
    void StartBoard(int levelId = 1) {
        // A failed ASSERT returns from this helper alone, and the calling test carries on.
        const Game::LevelConfig* level = Game::GameConfig::Instance()->levels.Get(levelId);
        ASSERT_NE(level, nullptr);
        controller->SetLevelConfig(level);
        controller->SetState(Game::GameState::Enter);
        controller->ResetMergeState();
        controller->LoadGameLevel();
        controller->NewBallEnter();
        controller->ResetSights();
        controller->InitPhysicParams();
        // Gives the first ball time to arrive: CurBall is null while a ball is still entering, and
        // the assertion below needs it.
        runtime.RunFor(0.6);
        controller->SetState(Game::GameState::Playing);
        ASSERT_NE(controller->CurBall(), nullptr);
    }

    // The height of the floor's top surface in the ball node.
    float FloorTop() const {
        // Adds half the height to the node's position, which takes the ground's origin to be at
        // its middle. A level must be loaded.
        Engine::Node* ground = controller->CurGameLevel()->GroundNode();
        return ground->LocalPosition().y + ground->Size().y / 2;
    }

    // A simulated ball of `value` resting wherever it is put.
    Game::GameBallBase* Spawn(int value, float x, float y) {
        // The value must have a row in the ball table. The ball may come from the pool, so its
        // active state and scale are set anew.
        const Game::BallConfig* row = controller->GetBallConfigByValue(value);
        EXPECT_NE(row, nullptr);
        Game::GameBallBase* ball = controller->FetchBall(row->id);
        EXPECT_NE(ball, nullptr);
        ball->SetActive(true);
        ball->SetScale(1);
        ball->SetLocalPosition({x, y});
        // Physics goes on last, so the body enters the simulation at its final place.
        ball->SetPhysicsEnabled(true);
        return ball;
    }
    // Resting on the floor, or on the ball below.
    float RestY(int value) const { return FloorTop() + controller->GetBallConfigByValue(value)->radius; }

    // Does what a finger does, aim and let go; it drops nothing unless a ball is waiting.
    void Drop(float x) {
        controller->OnDrag({x, 0});
        controller->OnRelease({x, 0});
    }

    // Leaves out the waiting or entering ball, whose physics is off, and balls already marked for
    // disposal.
    std::vector<Game::GameBallBase*> Simulated() const {
        std::vector<Game::GameBallBase*> out;
        for (Game::GameBallBase* b : controller->Balls())
            if (b->PhysicsEnabled() && !b->WillDisposed()) out.push_back(b);
        return out;
    }
    // Keeps the order of playing; an empty result means the sound was not played.
    std::vector<float> PitchesOf(const std::string& key) const {
        std::vector<float> out;
        for (const auto& s : sounds)
            if (s.key == key) out.push_back(s.pitch);
        return out;
    }

    // Declared before the view, so it is destroyed after it.
    Engine::Runtime runtime;
    // The window and the controller live in the node tree; the fixture only points at them.
    Engine::Node* window = nullptr;
    Game::GameController* controller = nullptr;
    std::unique_ptr<FakeBoardView> view;
    std::vector<Played> sounds;
    std::vector<int> haptics;
    int comboReports = 0;
    Testing::TempDataDir _data;
    std::filesystem::path _dir;
};
