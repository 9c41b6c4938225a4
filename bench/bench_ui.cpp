// The text formatting behind every number the game shows, and labels rolling their numbers: a
// rolling label rewrites its text on every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "config/TextFormat.h"
#include "ui/UITextLabel.h"

namespace {

void BM_MoneyText(benchmark::State& state) {
    double v = 1.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Game::TextFormat::Format("{0}元", Game::TextFormat::Number(v, "0.00")));
        v += 0.01;
    }
}
BENCHMARK(BM_MoneyText);

void BM_ShortestGeneral(benchmark::State& state) {
    float v = 1.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Game::TextFormat::General(v));
        v += 0.37f;
    }
}
BENCHMARK(BM_ShortestGeneral);

void BM_GroupedNumber(benchmark::State& state) {
    double v = 1234567.891;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Game::TextFormat::Number(v, "#,##0.00"));
        v += 1;
    }
}
BENCHMARK(BM_GroupedNumber);

void BM_CountdownText(benchmark::State& state) {
    int64_t ms = 300'000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Game::TextFormat::TimeSpan(ms, "hh\\:mm\\:ss"));
        ms -= 1000;
    }
}
BENCHMARK(BM_CountdownText);

// `n` money labels rolling at once, one frame each iteration (tween step and text rewrite; no
// drawing).
void BM_RollingLabels(benchmark::State& state) {
    Engine::Runtime runtime;
    std::vector<Game::UITextLabel*> labels;
    for (int i = 0; i < state.range(0); ++i) {
        Engine::Node* n = Engine::Node::Create("label");
        n->AddComponent<Engine::Text>();
        labels.push_back(n->AddComponent<Game::UITextLabel>());
    }
    for (auto* l : labels) l->RollNum(0.0f, 1.0e6f, 1.0e6f, "{0}元").SetLoops(-1);
    runtime.RunFrames(2);
    for (auto _ : state) runtime.Frame(1.0 / 60);
}
BENCHMARK(BM_RollingLabels)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
