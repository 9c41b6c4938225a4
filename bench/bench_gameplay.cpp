// One frame of play without drawing: the controller's pass over the balls, the physics steps with
// their contacts, tweens and routines, on a board holding about 60 balls.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/ComponentTypes.h"
#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "framework/res/ResMan.h"
#include "gameplay/GameBallBase.h"
#include "gameplay/GameConfig.h"
#include "gameplay/GameController.h"
#include "gameplay/GameLevelBase.h"
#include "ui/UIMan.h"

namespace {

using namespace Game;

Engine::Node* MakeWindow(Engine::Node* parent) {
    Engine::Node* w = Engine::Node::Create("window_game_main", parent);
    w->SetAnchors({0, 0}, {1, 1});
    for (const char* name : {"level_node", "ball_node", "fx"}) Engine::Node::Create(name, w)->SetAnchors({0, 0}, {1, 1});
    Engine::Node::Create("ground_node", w);
    return w;
}

size_t SimulatedCount(const GameController& c) {
    size_t n = 0;
    for (GameBallBase* b : c.Balls()) n += b->PhysicsEnabled() && !b->WillDisposed();
    return n;
}

// The board is filled the way play fills it: balls of small values dropped at random places,
// merging where equal ones meet, until `target` lie in the box; then it settles.
void BM_BoardFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "plumory-bench-board";
    std::filesystem::create_directories(dir);
    Engine::DataDirectory::Set(dir);
    Engine::Settings::OpenInstance(dir / Engine::Settings::kFileName);
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Warning);
    Engine::Runtime runtime;
    RegisterComponentTypes();
    GameConfig::SetInstance(nullptr);
    bool done = false;
    GKIT::ResMan::StartPreLoad([&] { done = true; }, nullptr);
    for (int i = 0; i < 2000 && !done; ++i) {
        Engine::Assets::Instance().WaitIdle();
        runtime.Frame(1.0 / 60);
    }
    GameController* c = GameController::CreateOn(MakeWindow(UIMan::GetRootNode(UILayer::Content)));
    c->SetLevelConfig(GameConfig::Instance()->levels.FinalConfig());
    c->LoadGameLevel();
    c->InitPhysicParams();
    c->SetState(GameState::Enter);  // no line checks: the fill may reach high
    Engine::Random::Global().Seed(42);
    const size_t target = static_cast<size_t>(state.range(0));
    const int values[] = {2, 4, 8, 16};
    for (int drops = 0; drops < 1200 && SimulatedCount(*c) < target; ++drops) {
        const int v = values[Engine::Random::Global().Range(0, 4)];
        GameBallBase* b = c->FetchBall(c->GetBallConfigByValue(v)->id);
        b->SetActive(true);
        b->SetScale(1);
        b->SetLocalPosition({Engine::Random::Global().Range(-400.0f, 400.0f), 950});
        b->SetPhysicsEnabled(true);
        runtime.RunFor(0.12);
        // Merges still running take balls away: count again once the pile has settled.
        if (SimulatedCount(*c) >= target) runtime.RunFor(2.0);
    }
    runtime.RunFor(3.0);
    const size_t balls = SimulatedCount(*c);
    for (auto _ : state) runtime.Frame(1.0 / 60);
    state.counters["balls"] = static_cast<double>(balls);
    GKIT::ResMan::Instance().maps.clear();
}
BENCHMARK(BM_BoardFrame)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
