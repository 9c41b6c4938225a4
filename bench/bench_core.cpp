// Per-frame cost of the tween and routine passes in steady state.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TweenShortcuts.h"

#include "AllocationCounter.h"

namespace {

// 10,000 running tweens on 10,000 nodes, advanced by one frame.
void BM_AdvanceTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    Engine::Node* root = Engine::Node::Create("root");
    for (int i = 0; i < count; ++i) {
        Engine::Node* n = Engine::Node::Create("n", root);
        // Looping without end keeps the tween count constant however many iterations run; a finite
        // tween would end after its second and leave later frames with less work. The targets
        // differ per node, from x = 100 for the first to 10099 for the last at a count of 10,000.
        Engine::DOLocalMove(n, {100.0f + i, 200, 0}, 1.0f).SetLoops(-1, Engine::LoopType::Yoyo);
    }
    runtime.Frame(1.0 / 60);  // the tweens start
    // Read after the set-up and the starting frame, so that their allocations stay out of the
    // per-frame figure.
    const long before = Bench::Allocations();
    for (auto _ : state) {
        // The clock and the tween pass are driven by hand instead of through `runtime.Frame`,
        // which keeps the rest of a frame out of the timing.
        Engine::Time::BeginFrame(1.0 / 60);
        runtime.Tweens().Update(1.0 / 60, 1.0 / 60);
    }
    Bench::ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AdvanceTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Never returns, so the number of waiting routines stays fixed. `resumes` is written after each
// wait and must outlive the last resume.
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
    const long before = Bench::Allocations();
    for (auto _ : state) {
        Engine::Time::BeginFrame(1.0 / 60);
        runtime.Routines().Tick();
    }
    Bench::ReportAllocations(state, before);
    // Makes the count observable, so the increments in the routines cannot be discarded as unused.
    benchmark::DoNotOptimize(resumes);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ResumeRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 routines waiting on a timer that has not run out: the cost of checking them.
void BM_WaitingRoutines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    Engine::Node* host = Engine::Node::Create("host");
    // The lambda captures nothing, so the coroutine does not depend on the closure's lifetime. At
    // 1/60 s per iteration, 1e9 seconds is 6e10 iterations, far beyond a run.
    auto wait = []() -> Engine::Routine { co_await Engine::WaitForSeconds(1e9); };
    for (int i = 0; i < count; ++i) Engine::StartRoutine(host, wait());
    const long before = Bench::Allocations();
    for (auto _ : state) {
        Engine::Time::BeginFrame(1.0 / 60);
        runtime.Routines().Tick();
    }
    Bench::ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole frame of a scene with 1,000 updating components, 1,000 tweens and 1,000 routines.
void BM_WholeFrame(benchmark::State& state) {
    // Changes the rotation on every update, so the node's transform is really written in each
    // frame.
    struct Spinner : Engine::Component {
        void Update() override { GetNode()->SetLocalRotation(GetNode()->LocalRotation() + 1); }
    };
    Engine::Runtime runtime;
    Engine::Node* root = Engine::Node::Create("root");
    int resumes = 0;
    for (int i = 0; i < 1000; ++i) {
        Engine::Node* n = Engine::Node::Create("n", root);
        n->AddComponent<Spinner>();
        // A leg of 0.5 s spans 30 frames of 1/60 s, then the scale runs back.
        Engine::DOScale(n, 2.0f, 0.5f).SetLoops(-1, Engine::LoopType::Yoyo);
        Engine::StartRoutine(n, WaitForever(&resumes));
    }
    // An untimed first frame takes the one-off start work out of the measurement.
    runtime.Frame(1.0 / 60);
    const long before = Bench::Allocations();
    for (auto _ : state) runtime.Frame(1.0 / 60);
    Bench::ReportAllocations(state, before);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
