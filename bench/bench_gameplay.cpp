// One frame of play without drawing: the controller's pass over the balls, the physics steps with
// their contacts, tweens, routines and the window's effects, on a board holding about 60 balls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>
#include <filesystem>
#include <limits>
#include <string>

#include "app/ComponentTypes.h"
#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DrawList.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/input/CanvasScaler.h"
#include "framework/res/ResMan.h"
#include "gameplay/FxBomb.h"
#include "gameplay/GameBallBase.h"
#include "config/GameConfig.h"
#include "gameplay/GameController.h"
#include "gameplay/GameLevelBase.h"
#include "ui/UIMan.h"

namespace {

using namespace Game;

size_t SimulatedCount(const GameController& c) {
    size_t n = 0;
    for (GameBallBase* b : c.Balls()) n += b->PhysicsEnabled() && !b->WillDisposed();
    return n;
}

GameBallBase* DropAtRandom(GameController& c) {
    const int values[] = {2, 4, 8, 16};
    const int v = values[Engine::Random::Global().Range(0, 4)];
    GameBallBase* b = c.FetchBall(c.GetBallConfigByValue(v)->id);
    b->SetActive(true);
    b->SetScale(1);
    b->SetLocalPosition({Engine::Random::Global().Range(-400.0f, 400.0f), 950});
    b->SetPhysicsEnabled(true);
    return b;
}

// The real main window with its controller on the final level, the board filled the way play
// fills it: balls of small values dropped at random places, merging where equal ones meet, until
// `target` lie in the box; then it settles.
struct Board {
    explicit Board(size_t target) {
        const auto dir = std::filesystem::temp_directory_path() / "plumory-bench-board";
        std::filesystem::create_directories(dir);
        Engine::DataDirectory::Set(dir);
        Engine::Settings::OpenInstance(dir / Engine::Settings::kFileName);
        Engine::Log::SetMinimumLevel(Engine::LogLevel::Warning);
        RegisterComponentTypes();
        // A long phone's screen, whose box holds the larger targets: a 16:9 screen lowers the box's
        // top further, and the fill would then stop short of them.
        Engine::CanvasScaler::SetCurrentScreen({1080, 2340});
        GameConfig::SetInstance(nullptr);
        bool done = false;
        GKIT::ResMan::StartPreLoad([&] { done = true; }, nullptr);
        for (int i = 0; i < 2000 && !done; ++i) {
            Engine::Assets::Instance().WaitIdle();
            runtime.Frame(1.0 / 60);
        }
        c = GameController::Create();
        if (!c) return;
        // The final level with a target no merge reaches: a long fill that merged up to the
        // real target would win the level and start the next one, whose line checks then lose it.
        level = *GameConfig::Instance()->levels.FinalConfig();
        level.targetValue = std::numeric_limits<int>::max();
        c->SetLevelConfig(&level);
        c->LoadGameLevel();
        c->InitPhysicParams();
        c->SetState(GameState::Enter);  // no line checks: the fill may reach high
        Engine::Random::Global().Seed(42);
        for (int drops = 0; drops < 1200 && SimulatedCount(*c) < target; ++drops) {
            DropAtRandom(*c);
            runtime.RunFor(0.12);
            // Merges still running take balls away: count again once the pile has settled.
            if (SimulatedCount(*c) >= target) runtime.RunFor(2.0);
        }
        runtime.RunFor(3.0);
    }
    ~Board() { GKIT::ResMan::Instance().maps.clear(); }

    Engine::Runtime runtime;
    LevelConfig level;
    GameController* c = nullptr;
};

// The Box2D step's share of the frames run while it lives: the wall time of the frames against
// the time the physics world spent inside `b2World::Step` in them.
class SolverShare {
public:
    SolverShare() : _solver(Solver()), _start(std::chrono::steady_clock::now()) {}
    void Report(benchmark::State& state) const {
        const double frames = static_cast<double>(state.iterations());
        const double wall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - _start).count();
        const double solver = static_cast<double>(Solver() - _solver) / 1000.0;
        if (frames <= 0 || solver <= 0) return;
        state.counters["step_us"] = solver / frames;
        state.counters["frame_us"] = wall / frames;
        state.counters["over_step"] = wall / solver;
    }

private:
    static uint64_t Solver() {
        const Engine::PhysicsWorld* world = Engine::PhysicsWorld::Find();
        return world ? world->SolverNanoseconds() : 0;
    }
    uint64_t _solver;
    std::chrono::steady_clock::time_point _start;
};

void BM_BoardFrame(benchmark::State& state) {
    Board board(static_cast<size_t>(state.range(0)));
    if (!board.c) return state.SkipWithError("the main window cannot be opened (assets not built?)");
    const size_t balls = SimulatedCount(*board.c);
    const SolverShare share;
    for (auto _ : state) board.runtime.Frame(1.0 / 60);
    share.Report(state);
    state.counters["balls"] = static_cast<double>(balls);
}
BENCHMARK(BM_BoardFrame)->Arg(60)->Unit(benchmark::kMicrosecond);

// Play going on: a ball dropped onto the pile every half second, so merges run with their score
// texts, merge lights, bubbles and combo displays; one iteration is one frame.
void BM_BoardFramePlaying(benchmark::State& state) {
    Board board(static_cast<size_t>(state.range(0)));
    if (!board.c) return state.SkipWithError("the main window cannot be opened (assets not built?)");
    int frame = 0;
    const int mergesBefore = board.c->MergedValue();
    const SolverShare share;
    for (auto _ : state) {
        if (++frame % 30 == 0) DropAtRandom(*board.c);
        board.runtime.Frame(1.0 / 60);
    }
    share.Report(state);
    state.counters["balls"] = static_cast<double>(SimulatedCount(*board.c));
    state.counters["highest"] = static_cast<double>(std::max(mergesBefore, board.c->MergedValue()));
}
BENCHMARK(BM_BoardFramePlaying)->Arg(60)->Unit(benchmark::kMicrosecond);

// Every half second of play held at about `target` balls: a ball dropped on the pile, and as many
// more as the merges took away (up to four in all).
size_t HeldDrops(const GameController& c, size_t target) {
    const size_t have = SimulatedCount(c);
    return std::clamp<size_t>(target > have ? target - have : 0, 1, 4);
}

// Play held at about `n` balls (`HeldDrops`), so the pile keeps moving and merging at about the
// same size; a fixed 3000 frames (50 s of play from the seeded board), so every run plays the
// same game. The figure to read is `over_step`, the frame against the Box2D step inside it.
void BM_PlayFrame(benchmark::State& state) {
    const size_t target = static_cast<size_t>(state.range(0));
    Board board(target);
    if (!board.c) return state.SkipWithError("the main window cannot be opened (assets not built?)");
    int frame = 0;
    double balls = 0;
    const SolverShare share;
    for (auto _ : state) {
        if (frame++ % 30 == 0)
            for (size_t i = HeldDrops(*board.c, target); i > 0; --i) DropAtRandom(*board.c);
        board.runtime.Frame(1.0 / 60);
        if (frame % 30 == 0) balls += static_cast<double>(SimulatedCount(*board.c));
    }
    share.Report(state);
    state.counters["balls"] = frame >= 30 ? balls / (frame / 30) : static_cast<double>(SimulatedCount(*board.c));
}
BENCHMARK(BM_PlayFrame)->Arg(60)->Arg(100)->Arg(200)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The frame's draw list built from the whole scene (the main window over the board in play, held
// at about `n` balls as in `BM_PlayFrame`): walk, meshes, transforms to the screen, batching. The
// frame itself runs untimed between two builds, so every build sees the balls moved.
void BM_BoardDrawList(benchmark::State& state) {
    const size_t target = static_cast<size_t>(state.range(0));
    Board board(target);
    if (!board.c) return state.SkipWithError("the main window cannot be opened (assets not built?)");
    Engine::CanvasRenderer canvas;
    Engine::DrawList list;
    canvas.Build(board.runtime.GetScene(), list);  // glyphs rasterized, layouts cached
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0)
            for (size_t i = HeldDrops(*board.c, target); i > 0; --i) DropAtRandom(*board.c);
        board.runtime.Frame(1.0 / 60);
        const auto start = std::chrono::steady_clock::now();
        canvas.Build(board.runtime.GetScene(), list);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["balls"] = static_cast<double>(SimulatedCount(*board.c));
    state.counters["quads"] = static_cast<double>(list.QuadCount());
    state.counters["draw_calls"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_BoardDrawList)->Arg(60)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A saved board packed to the most balls a save brings back (the smallest ball, laid on a grid
// over the whole box, each overlapping its neighbours), restored, then played on: one iteration
// is one frame, the first five seconds after the restore, while the pile pushes itself apart.
void BM_RestoredPackedBoard(benchmark::State& state) {
    Board board(0);
    if (!board.c) return state.SkipWithError("the main window cannot be opened (assets not built?)");
    GameController& c = *board.c;
    const auto box = c.CurGameLevel()->Inside(c.BallNode());
    if (!box) return state.SkipWithError("the level has no box");
    const size_t most = c.MaxRestoredBalls();
    const BallConfig& smallest = GameConfig::Instance()->balls.datas.front();
    const float r = smallest.radius;
    const float step = std::sqrt(box->size.x * box->size.y / static_cast<float>(most));
    const int columns = std::max(1, static_cast<int>((box->size.x - 2 * r) / step) + 1);
    std::vector<UserBallInfo> saved;
    for (size_t i = 0; saved.size() < most; ++i) {
        const float x = box->Min().x + r + static_cast<float>(i % columns) * step;
        const float y = box->Min().y + r + static_cast<float>(i / columns) * step;
        UserBallInfo info;
        info.id = smallest.id;
        info.SetLocalPosition({x, y});
        saved.push_back(info);
    }
    saved.resize(saved.size() + most / 4, saved.back());  // a save longer than the bound
    c.InitBallInfo(saved, false);
    const size_t restored = SimulatedCount(c);
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        board.runtime.Frame(1.0 / 60);
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["restored"] = static_cast<double>(restored);
    state.counters["worst_ms"] = worst;
    state.counters["left"] = static_cast<double>(SimulatedCount(c));
}
BENCHMARK(BM_RestoredPackedBoard)->Iterations(300)->Unit(benchmark::kMillisecond);

// A bomb throw every second and a half on the same board, with balls dropped in for the ones
// the bombs and the merges took: most frames have the three bombs in flight or bursting over a
// full board, and the merges of the new balls go on around them; one iteration is one frame,
// averaged over the run.
void BM_BoardFrameBombs(benchmark::State& state) {
    const size_t target = static_cast<size_t>(state.range(0));
    Board board(target);
    if (!board.c) return state.SkipWithError("the main window cannot be opened (assets not built?)");
    int frame = 0, throws = 0, inFlight = 0;
    for (auto _ : state) {
        if (frame++ % 90 == 0) {
            const size_t have = SimulatedCount(*board.c);
            const size_t refill = std::clamp<size_t>(target > have ? target - have : 0, 3, 8);
            for (size_t i = 0; i < refill; ++i) DropAtRandom(*board.c);
            board.c->OnUseBombSkill();
            ++throws;
        }
        board.runtime.Frame(1.0 / 60);
        for (int i = 0; i < GameController::kBombCount; ++i)
            if (const FxBomb* bomb = board.c->Bomb(i); bomb && bomb->Active()) ++inFlight;
    }
    state.counters["balls"] = static_cast<double>(SimulatedCount(*board.c));
    state.counters["throws"] = static_cast<double>(throws);
    state.counters["bombs_shown"] = frame ? static_cast<double>(inFlight) / frame : 0.0;
}
BENCHMARK(BM_BoardFrameBombs)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
