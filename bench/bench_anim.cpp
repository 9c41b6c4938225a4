// Per-frame cost of animation sampling and effect simulation in steady state.
#include <benchmark/benchmark.h>

#include "engine/anim/AnimationSet.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

#include "AllocationCounter.h"

namespace {

using namespace Engine;

// A looping clip with the tracks of the popup animation plus a child's rotation, and an event per loop.
std::shared_ptr<const AnimationSet> LoopingSet() {
    std::vector<AssetError> errors;
    return AnimationSet::Parse(nlohmann::ordered_json::parse(R"({"clips": {"pulse": {"length": 1, "loop": true, "tracks": [
        {"property": "scale", "keys": [{"time": 0, "value": 0.6, "ease": "OutBack"}, {"time": 0.5, "value": 1}, {"time": 1, "value": 0.6}]},
        {"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [10, 20]}]},
        {"path": "child", "property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 360}]}],
        "events": [{"time": 0.5, "name": "half"}]}}, "triggers": {"Pulse": "pulse"}})"),
                               "bench.json", errors);
}

// `count` animators playing a looping three-track clip, sampled for one frame.
void BM_AnimatorFrame(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Runtime runtime;
    auto set = LoopingSet();
    for (int i = 0; i < state.range(0); ++i) {
        Node* node = Node::Create("fx");
        Node::Create("child", node);
        auto* a = node->AddComponent<Animator>();
        a->SetController(set);
        a->SetTrigger("Pulse");
    }
    runtime.RunFrames(2);
    const long before = Bench::Allocations();
    for (auto _ : state) runtime.Frame(1.0 / 60);
    Bench::ReportAllocations(state, before);
}
BENCHMARK(BM_AnimatorFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

// `count` skeletons with the clip looping on track 0, sampled for one frame.
void BM_SkeletonFrame(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Runtime runtime;
    auto set = LoopingSet();
    for (int i = 0; i < state.range(0); ++i) {
        Node* node = Node::Create("fx");
        Node::Create("child", node);
        auto* s = node->AddComponent<SkeletonAnimation>();
        s->SetData(set);
        s->SetAnimation(0, "pulse", true);
    }
    runtime.RunFrames(2);
    const long before = Bench::Allocations();
    for (auto _ : state) runtime.Frame(1.0 / 60);
    Bench::ReportAllocations(state, before);
}
BENCHMARK(BM_SkeletonFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

// One system holding about `count` live particles under gravity, emitting as many as die.
void BM_ParticlesFrame(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Runtime runtime;
    auto* p = Node::Create("fx")->AddComponent<ParticleSystem>();
    auto& s = p->Settings();
    s.looping = true;
    s.startLifetime = 1;
    s.rateOverTime = static_cast<float>(state.range(0));
    s.maxParticles = static_cast<int>(state.range(0)) * 2;
    s.circleRadius = 50;
    s.gravityModifier = 1;
    p->Play();
    runtime.RunFor(1.5);
    const long before = Bench::Allocations();
    for (auto _ : state) runtime.Frame(1.0 / 60);
    Bench::ReportAllocations(state, before);
    state.counters["particles"] = static_cast<double>(p->ParticleCount());
}
BENCHMARK(BM_ParticlesFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// `count` trails following nodes that move every frame.
void BM_TrailsFrame(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Runtime runtime;
    std::vector<Node*> nodes;
    for (int i = 0; i < state.range(0); ++i) {
        nodes.push_back(Node::Create("trail"));
        nodes.back()->AddComponent<TrailRenderer>()->SetTime(0.5f);
    }
    float x = 0;
    auto step = [&] {
        x += 10;
        for (Node* n : nodes) n->SetLocalPosition({x, 0});
        runtime.Frame(1.0 / 60);
    };
    for (int i = 0; i < 60; ++i) step();
    const long before = Bench::Allocations();
    for (auto _ : state) step();
    Bench::ReportAllocations(state, before);
}
BENCHMARK(BM_TrailsFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
