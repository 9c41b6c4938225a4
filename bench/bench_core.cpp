// Per-frame cost of the tween and routine passes in steady state.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TweenShortcuts.h"

namespace {

// 10,000 running tweens on 10,000 nodes, advanced by one frame.
void BM_AdvanceTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    Engine::Node* root = Engine::Node::Create("root");
    for (int i = 0; i < count; ++i) {
        Engine::Node* n = Engine::Node::Create("n", root);
        Engine::DOLocalMove(n, {100.0f + i, 200, 0}, 1.0f).SetLoops(-1, Engine::LoopType::Yoyo);
    }
    runtime.Frame(1.0 / 60);  // the tweens start
    for (auto _ : state) {
        Engine::Time::BeginFrame(1.0 / 60);
        runtime.Tweens().Update(1.0 / 60, 1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AdvanceTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

Engine::Routine WaitForever(int* resumes) {
    for (;;) {
        co_await Engine::NextFrame();
        ++*resumes;
    }
}

// 10,000 routines that wait a frame, each resumed once per frame.
void BM_ResumeRoutines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    Engine::Node* host = Engine::Node::Create("host");
    int resumes = 0;
    for (int i = 0; i < count; ++i) Engine::StartRoutine(host, WaitForever(&resumes));
    for (auto _ : state) {
        Engine::Time::BeginFrame(1.0 / 60);
        runtime.Routines().Tick();
    }
    benchmark::DoNotOptimize(resumes);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ResumeRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 routines waiting on a timer that has not run out: the cost of checking them.
void BM_WaitingRoutines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    Engine::Node* host = Engine::Node::Create("host");
    auto wait = []() -> Engine::Routine { co_await Engine::WaitForSeconds(1e9); };
    for (int i = 0; i < count; ++i) Engine::StartRoutine(host, wait());
    for (auto _ : state) {
        Engine::Time::BeginFrame(1.0 / 60);
        runtime.Routines().Tick();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
